// A brick drawn with the game's art: its tint, damage and crack stage show in the framebuffer as
// the brick's rules set its material. Skipped without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "art/game_art.h"
#include "platform/render_gles/render_fixture.h"

namespace {

using sl::Vec3;
using sltest::Luma;
using sltest::Px;

class BrickLookTest : public sltest::RenderFixture {
  protected:
    void SetUp() override {
        options_.art = MakeGameArt();
        RenderFixture::SetUp();
    }
};

TEST_F(BrickLookTest, BrickLookFollowsItsMaterial) {
    sl::Camera* cam = MakeCamera();
    const Vec3 at{1.2f, 0, 1.5f};
    sl::MeshRenderer* brick = MakeMesh(sl::MeshKind::Box, at, {2.4f, 0.5f, 2.4f});
    sl::Material& m = brick->material();
    auto reset = [&] {
        m.SetColor(sl::prop::kColor, {1, 1, 1, 1});
        m.SetFloat(sl::prop::kVertexColorAlpha, 0);
        m.SetTextureOffset(sl::prop::kMainTex, {0, 0});
    };
    reset();
    Draw();
    const Px intact = PixelAt(*cam, at);
    const double intactLuma = MeanLuma(*cam, at, 12);
    // The brick is drawn where the camera projects it, and not far from it.
    EXPECT_GT(std::abs(Luma(intact) - Luma(PixelAt(*cam, {-3, 0, -6}))), 60);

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
             m.SetTextureOffset(sl::prop::kMainTex, {4 * 0.166f, 0});
         },
         [&](const Px&, double mean) { EXPECT_LT(mean, intactLuma - 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
    m.SetFloat(sl::prop::kVertexColorAlpha, 1);
    Draw();
    const Px tintedDamaged = PixelAt(*cam, at);
    int diff = 0;
    for (size_t k = 0; k < 3; ++k)
        diff = std::max(diff, std::abs(tintedIntact[k] - tintedDamaged[k]));
    EXPECT_GT(diff, 20);
}

}  // namespace
