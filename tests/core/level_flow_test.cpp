// The level flow: which scene the stored level index starts in, and the timed hand-over from a
// finished shape to the next one (collect at 3 s, show at 4.5 s, release at 6.1 s).
#include <optional>

#include "game_fixture.h"

using namespace sltest;

namespace {

// Three levels whose first shapes' names tell them apart.
std::vector<LevelData> ThreeLevels() {
    std::vector<LevelData> levels;
    for (const char* name : {"L0", "L1", "L2"}) {
        LevelData l = TestLevel({RowShape(name, 4, 2)});
        l.name = name;
        levels.push_back(l);
    }
    return levels;
}

class LevelFlowTest : public GameSceneTest {};

}  // namespace

TEST_F(LevelFlowTest, TheStoredLevelIndexPicksTheSceneAtLaunch) {
    struct Case {
        std::optional<int> stored;
        int scene, index;
        bool warned;
    };
    for (const Case& c :
         {Case{std::nullopt, 0, 0, false}, Case{0, 0, 0, false}, Case{2, 2, 2, false},
          // Past the last scene the later scenes repeat in turn; the first never comes back.
          Case{3, 1, 3, true}, Case{4, 2, 4, true}, Case{5, 1, 5, true}, Case{6, 2, 6, true},
          Case{-1, 2, -1, true}}) {
        // A new run of the application each time: the level manager lives as long as one.
        sl::Engine run;
        sl::LogCapture log;
        if (c.stored) run.store().SetInt("CurrentLevelIndex", *c.stored);
        run.SetSceneList(MakeSceneList(ThreeLevels(), clips, {}));
        run.LoadScene(0);
        run.RunFrame(kFrame);
        const std::string row = c.stored ? std::to_string(*c.stored) : "none";
        EXPECT_EQ(run.activeSceneIndex(), c.scene) << row;
        ASSERT_TRUE(LevelManager::Instance) << row;
        EXPECT_EQ(LevelManager::Instance->CurrentLevelIndex(), c.index) << row;
        EXPECT_EQ(log.Count("names no scene"), c.warned ? 1 : 0) << row;
        // Only the scene that stayed listens to touches, once per handler: the controller's
        // and the canvas's finger-down, the controller's two finger-ups.
        EXPECT_EQ(run.input().onFingerDown.listenerCount(), 2) << row;
        EXPECT_EQ(run.input().onFingerUp.listenerCount(), 2) << row;
        if (c.stored) {
            EXPECT_EQ(run.store().GetInt("CurrentLevelIndex"), *c.stored) << "left as it was";
        }
        run.Shutdown();
    }
}

TEST_F(LevelFlowTest, TheLevelManagerSurvivesLoadsAndReadsTheSaveOnlyOnce) {
    engine.store().SetInt("CurrentLevelIndex", 2);
    Load(ThreeLevels());
    Frames(1);
    ASSERT_EQ(engine.activeSceneIndex(), 2);
    sl::Ref<LevelManager> manager = LevelManager::Instance;
    ASSERT_TRUE(manager);

    engine.store().SetInt("CurrentLevelIndex", 1);
    engine.LoadScene(0);
    Frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), 0) << "no second redirect after the first load";
    EXPECT_TRUE(manager);
    EXPECT_EQ(LevelManager::Instance.Get(), manager.Get());
    EXPECT_EQ(manager->CurrentLevelIndex(), 2);
}

TEST_F(LevelFlowTest, WithLevelLoadingDisabledTheIndexIsReadButNoSceneLoads) {
    auto levels = ThreeLevels();
    std::vector<sl::SceneEntry> list;
    for (const LevelData& l : levels) {
        list.push_back({l.name, [l, this](sl::Scene& s) {
                            BuildLevelScene(s, l, clips, {});
                            s.FindObject("GameController")
                                ->GetComponent<GameController>()
                                ->IsDisableLevelLoad = true;
                        }});
    }
    engine.store().SetInt("CurrentLevelIndex", 2);
    engine.SetSceneList(list);
    engine.LoadScene(0);
    Frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_EQ(LevelManager::Instance->CurrentLevelIndex(), 2);
}

TEST_F(LevelFlowTest, AFinishedShapeHandsOverAtThreeFourAndAHalfAndSixPointOneSeconds) {
    engine.store().SetInt("Level_Add", 2);
    Load(TestLevel({RowShape("A", 3, 1), RowShape("B", 3, 1)}));
    RunSeconds(0.3);
    ASSERT_EQ(BallsInPlay().size(), 2u);
    BricksShape* next = bricks().BricksShapeList[1].Get();

    BreakCurrentShape();
    const double t0 = Now();
    EXPECT_EQ(logged.Count("Shape fully destroyed"), 1);
    EXPECT_EQ(bricks().GetCurrentBrickShape(), next);
    EXPECT_EQ(engine.store().GetInt("BricksShapeIndex"), 1);
    EXPECT_FALSE(bricks().BricksShapeList[0]->gameObject().activeSelf());

    // Until 3 s the old balls fly on over an empty field.
    RunUntil(t0 + 2.95);
    EXPECT_EQ(BallsInPlay().size(), 2u);
    for (Ball* b : BallsInPlay())
        EXPECT_NEAR(b->transform().localScale().x, 0.36f, 1e-4f);
    // At 3 s they shrink away; once parked they leave the fleet and the scene.
    RunUntil(t0 + 3.06);
    ASSERT_EQ(BallsInPlay().size(), 2u);
    for (Ball* b : BallsInPlay())
        EXPECT_LT(b->transform().localScale().x, 0.36f);
    RunUntil(t0 + 3.2);
    EXPECT_EQ(BallsInPlay().size(), 0u);
    EXPECT_EQ(scene.FindObject("Ball"), nullptr);
    EXPECT_EQ(canvas().BallCountText->text, " X 0");

    // At 4.5 s the next shape appears, whole.
    RunUntil(t0 + 4.45);
    EXPECT_FALSE(next->gameObject().activeSelf());
    RunUntil(t0 + 4.55);
    EXPECT_TRUE(next->gameObject().activeSelf());
    EXPECT_EQ(CurrentBricks().size(), 3u);

    // At 6.1 s the release begins: one ball at once, the next 0.12 s later.
    RunUntil(t0 + 6.05);
    EXPECT_EQ(BallsInPlay().size(), 0u);
    RunUntil(t0 + 6.15);
    EXPECT_EQ(BallsInPlay().size(), 1u);
    RunUntil(t0 + 6.3);
    EXPECT_EQ(BallsInPlay().size(), 2u);
    EXPECT_EQ(canvas().BallCountText->text, " X 2");
}

TEST_F(LevelFlowTest, AnAddPurchaseDuringTheHandOverLeavesOneBallMoreThanTheLevel) {
    engine.store().SetInt("Level_Add", 2);
    engine.store().SetFloat("MoneyTotalIncome", 100000);
    Load(TestLevel({RowShape("A", 3, 1), RowShape("B", 3, 1)}));
    RunSeconds(0.3);
    BreakCurrentShape();
    const double t0 = Now();
    RunUntil(t0 + 3.5);
    ASSERT_EQ(BallsInPlay().size(), 0u);
    Press(*canvas().AddButton);
    EXPECT_EQ(BallsInPlay().size(), 1u) << "the bought ball comes at once";
    EXPECT_EQ(addTrack().GetLevel(), 3);
    RunUntil(t0 + 6.6);
    EXPECT_EQ(BallsInPlay().size(), 4u);
    EXPECT_EQ(canvas().BallCountText->text, " X 4");
}
