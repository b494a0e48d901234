// The shared quad index pattern, grown on demand.
#include "platform/render_gles/quad_indices.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/render_gles/gl_state.h"
#include "platform/render_gles/instancing.h"
#include "platform/render_gles/vertex_arrays.h"

namespace sl {

namespace {
// At four vertices a quad, the last index is 16384 * 4 - 1 = 65535, the largest a uint16_t holds.
constexpr size_t kShortQuads = 16384;  // 65536 vertices, the 16-bit limit
}

QuadIndices::~QuadIndices() {
    Release();
}

// Zeroing the handle lets the destructor run after an explicit Release without deleting twice. It
// calls GL when a buffer exists, so the context must still be current then.
void QuadIndices::Release() {
    if (buffer_) glDeleteBuffers(1, &buffer_);
    buffer_ = 0;
    quads_ = 0;
}

void QuadIndices::Init(GlState& gl, bool allow32Bit) {
    const char* ext = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    wide_ = allow32Bit && ext && std::strstr(ext, "GL_OES_element_index_uint");
    glGenBuffers(1, &buffer_);
    // The narrow buffer gets its full, final size here, because Draw reserves only on the wide
    // path.
    Reserve(gl, wide_ ? 4096 : kShortQuads);
}

void QuadIndices::Reserve(GlState& gl, size_t quads) {
    if (quads <= quads_) return;
    // Doubling keeps rebuilds rare: with 4096 quads held, a request for 5000 builds 8192.
    size_t n = quads_ ? quads_ : 1024;
    while (n < quads)
        n *= 2;
    if (!wide_) n = kShortQuads;
    // Built once per growth, which stops after the first frames of the largest scene.
    std::vector<uint8_t> bytes(n * 6 * (wide_ ? 4 : 2));
    for (size_t q = 0; q < n; ++q) {
        const uint32_t b = static_cast<uint32_t>(q * 4);
        // Quad 1 has b = 4 and yields 4, 5, 6 and 6, 7, 4: two triangles sharing the diagonal from
        // corner 0 to corner 2.
        const uint32_t idx[6] = {b, b + 1, b + 2, b + 2, b + 3, b};
        for (size_t k = 0; k < 6; ++k) {
            if (wide_) {
                std::memcpy(&bytes[(q * 6 + k) * 4], &idx[k], 4);
            } else {
                const uint16_t s = static_cast<uint16_t>(idx[k]);
                std::memcpy(&bytes[(q * 6 + k) * 2], &s, 2);
            }
        }
    }
    // Growth refills the same buffer name, so vertex arrays that already refer to it stay valid.
    gl.BindElementBuffer(buffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes.size()), bytes.data(),
                 GL_STATIC_DRAW);
    quads_ = n;
}

int QuadIndices::Draw(GlState& gl, size_t first, size_t count, VertexLayout& layout) {
    if (count == 0) return 0;
    if (wide_) {
        // The pattern must reach first + count, not just count, because the draw starts reading at
        // quad first. It comes before the layout is pointed, since growing binds the element
        // buffer.
        Reserve(gl, first + count);
        layout.Use(gl, buffer_, 0);
        // Offsetting into the index pattern keeps one attribute binding for every range.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(first * 6 * sizeof(uint32_t)));
        return 1;
    }
    int calls = 0;
    for (size_t done = 0; done < count; done += kShortQuads) {
        // 40000 quads go out as 16384, 16384 and 7232, three calls. Indices restart at 0 in each
        // chunk, so the layout is moved to the chunk's first vertex instead.
        size_t n = count - done < kShortQuads ? count - done : kShortQuads;
        layout.Use(gl, buffer_, (first + done) * 4);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        ++calls;
    }
    return calls;
}

int QuadIndices::DrawInstanced(GlState& gl, size_t instances, const Instancing& instancing,
                               VertexLayout& layout) {
    if (instances == 0) return 0;
    // Reads only the pattern's first six indices, which Init has already built, so no Reserve is
    // needed for any instance count.
    layout.Use(gl, buffer_, 0);
    instancing.DrawElements(GL_TRIANGLES, 6, wide_ ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, nullptr,
                            static_cast<int>(instances));
    return 1;
}

}  // namespace sl
