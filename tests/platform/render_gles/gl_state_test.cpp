// The renderer's GL state memory against a real GLES2 context: what it asks for is what the
// context holds, also after other code changed the context behind it. Skipped without a display.
#include "platform/render_gles/gl_state.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "platform/render/mesh_renderer.h"
#include "platform/render_gles/gl_window.h"
#include "platform/render_gles/render_fixture.h"
#include "platform/render_gles/renderer.h"

namespace {

class GlStateTest : public sltest::RenderFixture {};

GLint Get(GLenum what) {
    GLint v = -1;
    glGetIntegerv(what, &v);
    return v;
}

bool SlotEnabled(GLuint slot) {
    GLint v = 0;
    glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &v);
    return v != 0;
}

// Each step asks the cache for a state, sometimes after changing the context behind it and
// resetting the cache as the rule says; the context must then hold exactly what was asked for.
TEST_F(GlStateTest, ContextHoldsWhatWasAskedForAfterChangesBehindIt) {
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    sl::GlState gl;
    struct Step {
        void (*behind)(const GLuint* buffers);  // nullptr: nothing changed behind the cache
        unsigned attributes;
        bool depth, blend;
        int arrayBuffer, elementBuffer;  // index into `buffers`
    };
    const Step steps[] = {
        {nullptr, 5, true, true, 0, 1},
        {nullptr, 4, false, true, 1, 1},
        {nullptr, 5, false, true, 1, 0},
        // Another user of the context switched off what the cache last switched on.
        {[](const GLuint*) {
             for (GLuint i = 0; i < 5; ++i)
                 glDisableVertexAttribArray(i);
             glDisable(GL_BLEND);
         },
         5, false, true, 1, 0},
        {[](const GLuint* b) {
             glBindBuffer(GL_ARRAY_BUFFER, b[0]);
             glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b[1]);
             glEnable(GL_DEPTH_TEST);
             glEnableVertexAttribArray(4);
         },
         4, false, false, 1, 0},
        {nullptr, 0, true, false, 0, 0},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        if (s.behind) {
            s.behind(buffers);
            gl.Reset();
        }
        gl.UseAttributes(s.attributes);
        gl.SetCapability(GL_DEPTH_TEST, s.depth);
        gl.SetCapability(GL_BLEND, s.blend);
        gl.BindArrayBuffer(buffers[s.arrayBuffer]);
        gl.BindElementBuffer(buffers[s.elementBuffer]);
        for (GLuint slot = 0; slot < sl::GlState::kSlots; ++slot)
            EXPECT_EQ(SlotEnabled(slot), slot < s.attributes) << "step " << i << " slot " << slot;
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST) != 0, s.depth) << "step " << i;
        EXPECT_EQ(glIsEnabled(GL_BLEND) != 0, s.blend) << "step " << i;
        EXPECT_EQ(Get(GL_ARRAY_BUFFER_BINDING), static_cast<GLint>(buffers[s.arrayBuffer]))
            << "step " << i;
        EXPECT_EQ(Get(GL_ELEMENT_ARRAY_BUFFER_BINDING),
                  static_cast<GLint>(buffers[s.elementBuffer]))
            << "step " << i;
    }
    gl.UseAttributes(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glDeleteBuffers(2, buffers);
}

// A host may draw other things into the same context between frames; the renderer's next frame
// must come out as if nothing had happened, so it cannot trust what it set in the context the
// frame before, and the other code's attribute calls must not reach the renderer's own vertex
// arrays. With them and without.
class GlStateFrameTest : public sltest::RenderFixture, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        options_.allowVertexArrays = GetParam();
        RenderFixture::SetUp();
    }
};

TEST_P(GlStateFrameTest, FrameIsTheSameAfterOtherCodeChangedTheContext) {
    MakeCamera();
    MakeMesh(sl::MeshKind::Box, {0, 0, 0}, {1.5f, 0.5f, 1.f});
    for (int i = 0; i < 12; ++i)
        MakeMesh(sl::MeshKind::Sphere, {-2.f + 0.35f * static_cast<float>(i), 1.f, -1.5f},
                 {0.6f, 0.6f, 0.6f});
    auto pixels = [&] {
        std::vector<unsigned char> px(static_cast<size_t>(W() * H() * 4));
        glReadPixels(0, 0, W(), H(), GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    Draw();
    if (GetParam() && !renderer_->stats().vertexArrays)
        GTEST_SKIP() << "the context offers no vertex arrays";
    const std::vector<unsigned char> before = pixels();
    Draw();
    ASSERT_EQ(pixels(), before);

    glUseProgram(0);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    glDisable(GL_DEPTH_TEST);
    // Attributes of its own pointed into a buffer of its own, and no index buffer.
    GLuint other = 0;
    glGenBuffers(1, &other);
    glBindBuffer(GL_ARRAY_BUFFER, other);
    const std::vector<float> zeros(64, 0.f);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(zeros.size() * sizeof(float)),
                 zeros.data(), GL_STATIC_DRAW);
    for (GLuint i = 0; i < sl::GlState::kSlots; ++i) {
        glVertexAttribPointer(i, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glDisableVertexAttribArray(i);
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    Draw();
    EXPECT_EQ(pixels(), before);
    glCullFace(GL_BACK);
    glDeleteBuffers(1, &other);
}

INSTANTIATE_TEST_SUITE_P(VertexArrays, GlStateFrameTest, ::testing::Values(false, true),
                         [](const auto& testInfo) {
                             return testInfo.param ? "OwnArrays" : "SharedArrays";
                         });

}  // namespace
