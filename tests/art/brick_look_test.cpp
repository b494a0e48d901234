// A brick drawn with the game's art: its tint, damage and crack stage show in the framebuffer as
// the brick's rules set its material. Skipped without a display.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>

#include "art/game_art.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/gl_window.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/scene/game_object.h"

namespace {

using sl::Vec3;
using Px = std::array<int, 4>;

// The integer weights add up to 1000, so white at 255 per channel gives exactly 255. Alpha, p[3],
// takes no part.
int Luma(const Px& p) {
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
}

class BrickLookTest : public ::testing::Test {
  protected:
    // One window serves every test of the suite. It is made before the first test and deleted
    // after the last, so it outlives each test's renderer.
    static void SetUpTestSuite() { window_ = new sltest::GlWindow(180, 320); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }

    void SetUp() override {
        // Skipping returns from SetUp before renderer_ is made. The test body is then not run but
        // TearDown still is, so TearDown has to cope with a null renderer_.
        if (!window_->ok()) GTEST_SKIP() << "no display with OpenGL ES 2.0 through EGL";
        sl::RendererOptions options;
        options.art = MakeGameArt();
        renderer_ = std::make_unique<sl::Renderer>(options);
        ASSERT_TRUE(renderer_->Init());
        // The engine gets the same size that Draw and the pixel lookups use, so a projected point
        // and the framebuffer agree.
        engine.screen() = {window_->width(), window_->height()};
    }
    // The scene is shut down while its renderer still exists, and the renderer goes while the
    // window is still there. Keep this order.
    void TearDown() override {
        engine.Shutdown();
        renderer_.reset();
    }

    int W() const { return window_->width(); }
    int H() const { return window_->height(); }
    // Draws the scene as it stands without running an engine frame, so a material change shows at
    // the next call.
    void Draw() { renderer_->Draw(engine.scene(), W(), H()); }

    // From height 20, turned 90 degrees about x, the camera looks straight down on a brick lying
    // at y = 0.
    sl::Camera* MakeCamera() {
        sl::GameObject* o = scene.CreateObject("Camera");
        o->transform().SetPosition({0, 20, 0});
        o->transform().SetLocalEulerAngles({90, 0, 0});
        auto* cam = o->AddComponent<sl::Camera>();
        cam->orthographicSize = 5;
        return cam;
    }
    sl::MeshRenderer* MakeMesh(sl::MeshKind kind, Vec3 pos, Vec3 scale) {
        sl::GameObject* o = scene.CreateObject("Brick");
        o->transform().SetPosition(pos);
        o->transform().SetLocalScale(scale);
        return o->AddComponent<sl::MeshRenderer>(kind);
    }
    // Framebuffer pixel of a world point, through the camera.
    Px PixelAt(const sl::Camera& cam, Vec3 world) const {
        // Viewport coordinates are fractions of the window: with a width of 180, x = 0.5 reads
        // column 90. The pixel comes from the last Draw, so call Draw first.
        Vec3 v = cam.WorldToViewportPoint(world);
        return sltest::GlWindow::Pixel(static_cast<int>(v.x * W()), static_cast<int>(v.y * H()));
    }
    // Mean luma over a square of `half` pixels around a world point.
    double MeanLuma(const sl::Camera& cam, Vec3 world, int half) const {
        // Both ends of the square are included: half = 12 averages 25 x 25 = 625 pixels. Nothing
        // is clipped at the window's edge, so the square must fit inside it.
        Vec3 v = cam.WorldToViewportPoint(world);
        int cx = static_cast<int>(v.x * W()), cy = static_cast<int>(v.y * H());
        double sum = 0;
        int n = 0;
        for (int y = cy - half; y <= cy + half; ++y) {
            for (int x = cx - half; x <= cx + half; ++x) {
                sum += Luma(sltest::GlWindow::Pixel(x, y));
                ++n;
            }
        }
        return sum / n;
    }

    static sltest::GlWindow* window_;
    std::unique_ptr<sl::Renderer> renderer_;
    sl::Engine engine;
    // Bound to the engine above, so it has to be declared after it.
    sl::Scene& scene = engine.scene();
};

sltest::GlWindow* BrickLookTest::window_ = nullptr;

TEST_F(BrickLookTest, BrickLookFollowsItsMaterial) {
    sl::Camera* cam = MakeCamera();
    const Vec3 at{1.2f, 0, 1.5f};
    sl::MeshRenderer* brick = MakeMesh(sl::MeshKind::Box, at, {2.4f, 0.5f, 2.4f});
    sl::Material& m = brick->material();
    // All cases share one material. This puts back the three properties they change, so no case
    // inherits the look of the one before.
    auto reset = [&] {
        m.SetColor(sl::prop::kColor, {1, 1, 1, 1});
        m.SetFloat(sl::prop::kVertexColorAlpha, 0);
        m.SetTextureOffset(sl::prop::kMainTex, {0, 0});
    };
    reset();
    Draw();
    const Px intact = PixelAt(*cam, at);
    // The baseline for the cracked case, which compares means because a single pixel may fall
    // between cracks.
    const double intactLuma = MeanLuma(*cam, at, 12);
    // The brick is drawn where the camera projects it, and not far from it.
    EXPECT_GT(std::abs(Luma(intact) - Luma(PixelAt(*cam, {-3, 0, -6}))), 60);

    // Each check is handed both the centre pixel and the mean, and uses the one that suits its
    // change.
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void(const Px&, double meanLuma)> check;
    };
    const Case cases[] = {
        {"tint",
         [&] {
             m.SetColor(sl::prop::kColor, {1, 0.15f, 0.15f, 1});
         },
         [&](const Px& p, double) {
             EXPECT_GT(p[0], p[1] + 60);
             EXPECT_GT(p[0], p[2] + 60);
         }},
        {"damaged",
         [&] {
             m.SetColor(sl::prop::kColor, {0.2f, 0.9f, 0.3f, 1});
             m.SetFloat(sl::prop::kVertexColorAlpha, 1);
         },
         [&](const Px& p, double) {
             // Fully damaged, the face is the tint itself.
             EXPECT_GT(p[1], p[0] + 60);
             EXPECT_GT(p[1], p[2] + 40);
         }},
        {"cracked",
         [&] {
             // An offset of 0.664, four steps of 0.166, selects stage 4 of the strip.
             m.SetTextureOffset(sl::prop::kMainTex, {4 * 0.166f, 0});
         },
         [&](const Px&, double mean) { EXPECT_LT(mean, intactLuma - 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order matters: reset, change, draw, and only then read the framebuffer.
        reset();
        c.change();
        Draw();
        c.check(PixelAt(*cam, at), MeanLuma(*cam, at, 12));
    }

    // Damage changes the look even when the tint stays the same.
    reset();
    m.SetColor(sl::prop::kColor, {0.2f, 0.9f, 0.3f, 1});
    Draw();
    const Px tintedIntact = PixelAt(*cam, at);
    // Only this value differs between the two draws, so any difference in the pixels comes from
    // it.
    m.SetFloat(sl::prop::kVertexColorAlpha, 1);
    Draw();
    const Px tintedDamaged = PixelAt(*cam, at);
    // Takes the largest difference among red, green and blue, leaving alpha out, so a change in
    // one channel is enough.
    int diff = 0;
    for (int k = 0; k < 3; ++k)
        diff = std::max(diff, std::abs(tintedIntact[k] - tintedDamaged[k]));
    EXPECT_GT(diff, 20);
}

}  // namespace
