// The end of a level on the shipped scenes: after its last shape the balls go home, money stands
// still under the win screen, the level counts as cleared when that screen appears, and the next
// start or continue begins the next level at its first shape, with hit points that keep growing.
#include <gtest/gtest.h>

#include "level_scene_fixture.h"
#include "platform/store/temp_dir.h"
#include "platform/ui/button.h"
#include "widgets/end_screens.h"

using namespace sltest;

namespace {

class LevelEndTest : public LevelSceneTest {
  protected:
    // Starts in level `index` at its last shape, breaks that shape and returns at the moment
    // the last brick went.
    void BreakLastShapeOf(int index) {
        engine.store().SetInt("CurrentLevelIndex", index);
        engine.store().SetInt("Level_Add", 3);
        engine.store().SetInt(
            "BricksShapeIndex",
            static_cast<int>(levels[static_cast<size_t>(index)].shapes.size()) - 1);
        Start();
        RunSeconds(1);
        ASSERT_EQ(BallsInPlay().size(), 3u);
        BreakCurrentShape();
    }
    bool WinShown() { return Canvas()->m_GameWinUI->activeSelf(); }
    void PressContinue() {
        Press(Canvas()
                  ->m_GameWinUI->GetComponentInChildren<sl::Button>()
                  ->gameObject()
                  .GetComponent<sl::RectTransform>());
        Frames(1);
    }
    std::vector<bool> Shown() {
        std::vector<bool> out;
        for (auto& s : bricks().BricksShapeList)
            out.push_back(s->gameObject().activeSelf());
        return out;
    }
};

}  // namespace

TEST_F(LevelEndTest, TheLastShapeEndsTheLevelAndMoneyStandsStillUnderTheWinScreen) {
    BreakLastShapeOf(0);
    const double t0 = Now();
    EXPECT_EQ(engine.store().GetInt("BricksShapeIndex", -1), 0);
    RunUntil(t0 + 1.3);
    EXPECT_FALSE(WinShown());
    EXPECT_EQ(BallsInPlay().size(), 0u) << "the balls go home at once";
    EXPECT_EQ(engine.store().GetInt("CurrentLevelIndex", -1), 0) << "not before the screen";
    RunUntil(t0 + 1.45);
    ASSERT_TRUE(WinShown());
    EXPECT_EQ(engine.store().GetInt("CurrentLevelIndex", -1), 1);
    EXPECT_EQ(LevelManager::Instance->CurrentLevelIndex(), 1);
    // The credits in flight at the last brick have landed; nothing earns any more.
    const double money = gc().MoneyTotalIncome;
    RunSeconds(20);
    EXPECT_DOUBLE_EQ(gc().MoneyTotalIncome, money);
    EXPECT_EQ(BallsInPlay().size(), 0u) << "no release follows";
    EXPECT_EQ(Shown(), std::vector<bool>(levels[0].shapes.size(), false)) << "no next shape";
    EXPECT_EQ(engine.store().GetInt("BricksShapeIndex", -1), 0);
    EXPECT_EQ(engine.store().GetInt("CurrentLevelIndex", -1), 1) << "stored once";

    // Continue loads the stored level without counting it again, at its first shape.
    PressContinue();
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(LevelManager::Instance->CurrentLevelIndex(), 1);
    EXPECT_EQ(engine.store().GetInt("CurrentLevelIndex", -1), 1);
    EXPECT_EQ(bricks().BricksShapeIndex, 0);
    EXPECT_TRUE(bricks().BricksShapeList[0]->gameObject().activeSelf());
    EXPECT_EQ(Canvas()->m_LevelText->text, "LEVEL 2");
}

TEST_F(LevelEndTest, ClosingOnTheWinScreenStartsTheNextLevelAtItsFirstShape) {
    sl::test::TempDir dir;
    const std::string path = dir / "save.db";
    engine.SetStore(sl::OpenSqliteStore(path));
    BreakLastShapeOf(1);
    RunSeconds(2);
    ASSERT_TRUE(WinShown());
    engine.Shutdown();

    sl::Engine next;
    next.SetStore(sl::OpenSqliteStore(path));
    next.SetSceneList(MakeSceneList(levels, clips, {}));
    next.LoadScene(0);
    next.RunFrame(kFrame);
    EXPECT_EQ(next.activeSceneIndex(), 2) << "the cleared level is not played again";
    EXPECT_EQ(LevelManager::Instance->CurrentLevelIndex(), 2);
    BricksController* b = BricksController::Instance();
    EXPECT_EQ(b->BricksShapeIndex, 0);
    EXPECT_TRUE(b->BricksShapeList[0]->gameObject().activeSelf());
    EXPECT_EQ(MainCanvas::Instance()->m_LevelText->text, "LEVEL 3");
    next.Shutdown();
}

TEST_F(LevelEndTest, PastTheLastSceneTheNumberCountsOnAndHitPointsKeepGrowing) {
    const int count = static_cast<int>(levels.size());
    ASSERT_GE(count, 3);
    // Clearing the last scene: the continue wraps to a later scene, the number goes on.
    BreakLastShapeOf(count - 1);
    RunSeconds(2);
    ASSERT_TRUE(WinShown());
    PressContinue();
    EXPECT_GE(engine.activeSceneIndex(), 1);
    EXPECT_EQ(LevelManager::Instance->CurrentLevelIndex(), count);
    EXPECT_EQ(Canvas()->m_LevelText->text, "LEVEL " + std::to_string(count + 1));
    const int sceneIndex = engine.activeSceneIndex();
    const int fileHits = levels[static_cast<size_t>(sceneIndex)].shapes[0].maxHits;
    // The shipped files' curve: hit points with the square of the level number.
    const int expected =
        static_cast<int>(std::lround(fileHits * std::pow((count + 1.0) / (sceneIndex + 1.0), 2.0)));
    ASSERT_FALSE(CurrentBricks().empty());
    SCOPED_TRACE("scene " + std::to_string(sceneIndex) + ", file hits " + std::to_string(fileHits));
    for (Brick* brick : CurrentBricks()) {
        EXPECT_EQ(brick->MaxHits, expected);
        EXPECT_EQ(brick->HitCount, expected);
    }
    EXPECT_GT(expected, levels[static_cast<size_t>(count - 1)].shapes[0].maxHits)
        << "the wrapped level is harder than the last one";
}

TEST(ScaledHitPointsTest, GrowWithThePlayedLevelNumberAlongTheFilesCurve) {
    struct Case {
        int maxHits, forLevel, played;
        float exponent;
        int hits;
    };
    for (Case c :
         {Case{4, 2, 2, 2, 4}, Case{4, 2, 3, 1, 6}, Case{4, 2, 3, 2, 9}, Case{5, 2, 13, 1, 33},
          Case{21, 2, 13, 2, 887}, Case{1, 3, 1, 2, 1}, Case{3, 12, 1, 1, 1}, Case{7, 0, 9, 2, 7},
          Case{900, 1, 100000, 2, 2000000000}}) {
        EXPECT_EQ(BricksController::ScaledHitPoints(c.maxHits, c.forLevel, c.played, c.exponent),
                  c.hits)
            << c.maxHits << " for " << c.forLevel << " played as " << c.played << " ^ "
            << c.exponent;
    }
}
