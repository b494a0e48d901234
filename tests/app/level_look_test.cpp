// Each level's own look from its file: the field, walls, ball and the bricks' gradient reach the
// scene's materials, and the level's name shows for a moment when the level starts.
#include <gtest/gtest.h>

#include "hud/level_name_banner.h"
#include "level_scene_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"

using namespace sltest;

namespace {

class LevelLookTest : public LevelSceneTest {};

::testing::AssertionResult SameColor(sl::Color a, const float b[4]) {
    if (std::fabs(a.r - b[0]) < 1e-4f && std::fabs(a.g - b[1]) < 1e-4f &&
        std::fabs(a.b - b[2]) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ") is not ("
                                         << b[0] << ", " << b[1] << ", " << b[2] << ")";
}

}  // namespace

TEST_F(LevelLookTest, EverySceneTakesItsColoursFromItsLevelFile) {
    Start();
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        engine.LoadScene(i);
        Frames(1);
        const LevelData& level = levels[static_cast<size_t>(i)];
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(level.palette);
        const PaletteData& p = *level.palette;
        EXPECT_TRUE(SameColor(
            scene.FindObject("Main Camera")->GetComponent<sl::Camera>()->backgroundColor, p.field));
        EXPECT_TRUE(SameColor(scene.FindObject("WallLeft")
                                  ->GetComponent<sl::MeshRenderer>()
                                  ->material()
                                  .GetColor(sl::prop::kBaseColor),
                              p.walls));
        EXPECT_TRUE(SameColor(fleet().BallColor, level.ballColor));
        // The top row leans to the top colour and the bottom row to the bottom colour.
        const ShapeData& data = level.shapes[0];
        std::vector<Brick*> bricksNow = CurrentBricks();
        ASSERT_EQ(bricksNow.size(), data.cells.size());
        auto distance = [](sl::Color c, const float q[4]) {
            return std::fabs(c.r - q[0]) + std::fabs(c.g - q[1]) + std::fabs(c.b - q[2]);
        };
        for (size_t k = 0; k < bricksNow.size(); ++k) {
            sl::Color c =
                bricksNow[k]->gameObject().GetComponent<sl::MeshRenderer>()->material().GetColor(
                    sl::prop::kBaseColor);
            const int row = data.cells[k].second;
            if (row == 0) {
                EXPECT_LT(distance(c, p.brickTop), distance(c, p.brickBottom));
            } else if (row == data.rows - 1) {
                EXPECT_LT(distance(c, p.brickBottom), distance(c, p.brickTop));
            }
        }
    }
}

TEST_F(LevelLookTest, TheLevelsNameShowsForAMomentAtItsStart) {
    Start();
    sl::GameObject* banner = scene.FindObject("LevelNameBanner");
    ASSERT_NE(banner, nullptr);
    auto* b = banner->GetComponent<LevelNameBanner>();
    EXPECT_EQ(b->NameText->text, "SWEET START");
    EXPECT_LT(banner->transform().localScale().x, 0.01f) << "hidden until its delay has passed";
    RunSeconds(0.3 + 0.2);
    // Out-back at half its 0.4 s grow is past where a linear grow would be.
    EXPECT_GT(banner->transform().localScale().x, 0.6f);
    RunSeconds(0.3);
    EXPECT_NEAR(banner->transform().localScale().x, 1.f, 1e-3f);
    RunSeconds(1.5);
    EXPECT_TRUE(banner->activeSelf()) << "held";
    RunSeconds(0.5);
    EXPECT_FALSE(banner->activeSelf()) << "gone after its moment";
    // The next level shows its own name.
    engine.LoadScene(1);
    Frames(1);
    EXPECT_EQ(scene.FindObject("LevelNameBanner")->GetComponent<LevelNameBanner>()->NameText->text,
              "UNDER THE SEA");
}
