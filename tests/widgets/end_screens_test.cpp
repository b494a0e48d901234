// End screens, the level label, the perfect banner and the presentation that brings them in.
#include <gtest/gtest.h>

#include <cmath>

#include <set>

#include "core/game_controller.h"
#include "core/game_states.h"
#include "core/level_manager.h"
#include "level_scene_fixture.h"
#include "playfield/brick.h"
#include "playfield/bricks_controller.h"
#include "widgets/end_screens.h"

using namespace sltest;

// Runs the end of a level through MainCanvas: showing the win or game over screen, then leaving it
// by continue or retry. Showing a screen changes the game state at once, but the screen itself
// appears only after a wait, so the tests step the clock to either side of that moment. Continue
// and retry load a scene, after which the tests ask Canvas() again instead of keeping the old
// pointer. Level progress passes through the engine's store, which some tests fill before the
// level starts.
class EndScreensTest : public LevelSceneTest {};

TEST_F(EndScreensTest, ContinueAdvancesTheLevelAndNeverWrapsToTheFirstScene) {
    Start();
    const int count = engine.sceneCount();
    // With three scenes or more, a wrap still has at least two to land on besides the first.
    ASSERT_GE(count, 3);
    std::set<int> wrapped;
    for (int round = 0; round < 40; ++round) {
        int before = engine.activeSceneIndex();
        int level = LevelManager::Instance->CurrentLevelIndex();
        // A fresh capture for each round, made before the button is pressed, so a line from an
        // earlier round cannot satisfy the check.
        sl::LogCapture log;
        Canvas()->m_GameWinUI->GetComponent<GameWinUi>()->OnContinueButton();
        Frames(1);
        const std::string line =
            "Scene to load index = " + std::to_string(engine.activeSceneIndex());
        bool infoLogged = false;
        for (const sl::LogLine& l : log.lines)
            if (l.text == line) infoLogged = l.level == sl::LogLevel::Info;
        EXPECT_TRUE(infoLogged) << line << ", as an ordinary information line";
        EXPECT_EQ(LevelManager::Instance->CurrentLevelIndex(), level + 1);
        EXPECT_EQ(engine.store().GetInt("CurrentLevelIndex", -1), level + 1);
        // Scenes follow one another until the last; after it any scene but 0 is accepted, while
        // the level index keeps rising by one.
        if (before + 1 < count) {
            EXPECT_EQ(engine.activeSceneIndex(), before + 1);
        } else {
            EXPECT_GE(engine.activeSceneIndex(), 1);
            wrapped.insert(engine.activeSceneIndex());
        }
    }
    // Makes sure the 40 rounds did pass the last scene, since otherwise the check on scene 0 would
    // prove nothing.
    EXPECT_FALSE(wrapped.empty());
    EXPECT_EQ(wrapped.count(0), 0u);
}

TEST_F(EndScreensTest, CollectedMoneyRoundsHalfToEven) {
    Start();
    auto* win = Canvas()->m_GameWinUI->GetComponent<GameWinUi>();
    struct Case {
        float money;
        const char* text;
    };
    // Collected money is held in full precision and can pass the 32-bit range in a long level:
    // the digits are those of the exact rounded value.
    for (Case c : {Case{12.5f, "+12"}, Case{13.5f, "+14"}, Case{0, "+0"}, Case{-3, "+-3"},
                   Case{-0.4f, "+0"}, Case{3e9f, "+3000000000"}, Case{-5e9f, "+-5000000000"},
                   Case{1e20f, "+100000002004087734272"}}) {
        win->UpdateCollectedMoney(c.money);
        EXPECT_EQ(win->MoneyText->text, c.text) << c.money;
    }
}

TEST_F(EndScreensTest, WinPresentationTimingStateAndCompleteEvent) {
    Start();
    GameController::Instance()->AddMoney(41.5f);
    // Only the one event added by showing the win is of interest, so those sent earlier are
    // counted first.
    size_t eventsBefore = engine.services().analytics->events().size();
    Canvas()->ShowGameWinUI();
    EXPECT_EQ(GameStates::Instance()->CurrentGameStates(), EGameStates::GAMEWIN);
    EXPECT_FALSE(Canvas()->m_GamePlayUI->activeSelf());
    auto* win = Canvas()->m_GameWinUI->GetComponent<GameWinUi>();
    EXPECT_EQ(win->MoneyText->text, "+42") << "money reaches the screen while it is hidden";
    const auto& events = engine.services().analytics->events();
    ASSERT_EQ(events.size(), eventsBefore + 1);
    EXPECT_EQ(events.back().status, sl::ProgressionStatus::Complete);
    // Analytics uses the index counted from 0, unlike the label on screen, which adds one.
    EXPECT_EQ(events.back().progression, "LEVEL 0");
    // 1.35 s and then 1.45 s lie on either side of the 1.4 s wait.
    RunSeconds(1.35);
    EXPECT_FALSE(Canvas()->m_GameWinUI->activeSelf());
    RunSeconds(0.1);
    EXPECT_TRUE(Canvas()->m_GameWinUI->activeSelf());
    EXPECT_FALSE(Canvas()->m_LevelBGImage->activeSelf());
    // The title pops in from 0.01 to 1 over a second.
    EXPECT_LT(win->GameWinTitleRect->transform().localScale().x, 1.f);
    RunSeconds(1.1);
    EXPECT_FLOAT_EQ(win->GameWinTitleRect->transform().localScale().x, 1.f);
}

TEST_F(EndScreensTest, EachEndScreenComesInTheFirstFrameAfterItsWaitAndTakesTheJoystickOff) {
    struct Case {
        const char* what;
        void (MainCanvas::*show)();
        double wait;
        sl::GameObject* (*screen)(MainCanvas&);
    };
    for (const Case& c : {Case{"game over", &MainCanvas::ShowGameOverUI, 0.2,
                               [](MainCanvas& m) { return m.m_GameOverUI.Get(); }},
                          Case{"win", &MainCanvas::ShowGameWinUI, 1.4,
                               [](MainCanvas& m) { return m.m_GameWinUI.Get(); }}}) {
        Start();
        MainCanvas& m = *Canvas();
        ASSERT_TRUE(m.m_JoystickPanel->activeSelf()) << c.what;
        ASSERT_TRUE(m.m_LevelBGImage->activeSelf()) << c.what;
        (m.*c.show)();
        // Frames of 1/64 s: the wait ends between two of them.
        const double dt = 1.0 / 64;
        // The first frame at or past the wait: 0.2 s is 12.8 frames, so the screen is still hidden
        // after 12 and shown after 13. For 1.4 s, 89.6 frames become 90.
        const int frames = static_cast<int>(std::ceil(c.wait / dt));
        Frames(frames - 1, dt);
        EXPECT_FALSE(c.screen(m)->activeSelf()) << c.what;
        EXPECT_TRUE(m.m_JoystickPanel->activeSelf()) << c.what;
        Frames(1, dt);
        EXPECT_TRUE(c.screen(m)->activeSelf()) << c.what;
        EXPECT_FALSE(m.m_JoystickPanel->activeSelf()) << c.what;
        EXPECT_FALSE(m.m_LevelBGImage->activeSelf()) << c.what;
    }
}

TEST_F(EndScreensTest, ThePerfectBannerPlaysItsShowUpAndHidingTheTutorialIsStored) {
    Start();
    MainCanvas& m = *Canvas();
    m.ShowPerfectUI();
    EXPECT_TRUE(m.m_PerfectUI->gameObject().activeSelf());
    EXPECT_EQ(m.m_PerfectUI->m_Animator->currentState(), "Perfect_Anim_ShowUp");
    m.m_PerfectUI->HidePerfect();
    EXPECT_FALSE(m.m_PerfectUI->gameObject().activeSelf());

    EXPECT_FALSE(engine.store().HasKey("Tutorial"));
    // The second pass checks that hiding an already hidden tutorial changes nothing.
    for (int i = 0; i < 2; ++i) {
        m.HideTutorial();
        EXPECT_FALSE(m.m_TutorialUI->activeSelf());
        EXPECT_EQ(engine.store().GetInt("Tutorial", 0), 1);
    }
}

TEST_F(EndScreensTest, WinThenGameOverLeavesTheWinScreenLastButTheGameOverState) {
    Start();
    Canvas()->ShowGameWinUI();
    // The win is due at 1.4 s and the game over, asked for at 0.5 s, at 0.7 s. At 0.75 s the game
    // over screen is up; by 1.5 s the win has replaced it. The state was set by the calls, so the
    // later one, game over, stands.
    RunSeconds(0.5);
    Canvas()->ShowGameOverUI();
    RunSeconds(0.25);
    EXPECT_TRUE(Canvas()->m_GameOverUI->activeSelf());
    RunSeconds(0.75);
    EXPECT_TRUE(Canvas()->m_GameWinUI->activeSelf());
    EXPECT_FALSE(Canvas()->m_GameOverUI->activeSelf());
    EXPECT_EQ(GameStates::Instance()->CurrentGameStates(), EGameStates::GAMEOVER);
}

TEST_F(EndScreensTest, RetryReloadsTheSameSceneAndKeepsTheLevel) {
    Start();
    // Scene 2 rather than the first, so that a retry going back to the start would be noticed.
    engine.LoadScene(2);
    Frames(1);
    int level = LevelManager::Instance->CurrentLevelIndex();
    Canvas()->ShowGameOverUI();
    // Past the 0.2 s wait, so the screen with the retry button is up before it is pressed.
    RunSeconds(0.3);
    sl::GameObject* retry = engine.scene().FindObject("RetryButton");
    ASSERT_NE(retry, nullptr);
    Press(retry->GetComponent<sl::RectTransform>());
    Frames(1);  // the new scene starts
    EXPECT_EQ(engine.activeSceneIndex(), 2);
    EXPECT_EQ(LevelManager::Instance->CurrentLevelIndex(), level);
    EXPECT_EQ(GameStates::Instance()->CurrentGameStates(), EGameStates::GAMEPlAY);
}

TEST_F(EndScreensTest, FinishingTheLastShapeOfTheLevelShowsTheWinAndContinueMovesOn) {
    // Stored before Start, so the level opens on its last shape and clearing that one shape
    // finishes it.
    engine.store().SetInt("BricksShapeIndex", static_cast<int>(levels[0].shapes.size()) - 1);
    Start();
    BricksShape* last = BricksController::Instance()->GetCurrentBrickShape();
    ASSERT_NE(last, nullptr);
    for (Brick* b : last->Bricks())
        b->ApplyDamageHit(1000, {});
    Frames(1);
    RunSeconds(1.5);
    ASSERT_TRUE(Canvas()->m_GameWinUI->activeSelf());
    EXPECT_TRUE(Canvas()->m_PerfectUI->gameObject().activeSelf());
    Press(Canvas()
              ->m_GameWinUI->GetComponentInChildren<sl::Button>()
              ->gameObject()
              .GetComponent<sl::RectTransform>());
    Frames(1);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    // The label is one more than the level index, which continue has moved from 0 to 1.
    EXPECT_EQ(Canvas()->m_LevelText->text, "LEVEL 2");
}

TEST_F(EndScreensTest, LevelLabelIsTheIndexPlusOneAtEveryIndex) {
    const int count = static_cast<int>(levels.size());
    // The indices lie at the start, on both sides of the last level, and beyond a full further
    // round.
    for (int index : {0, 1, count - 1, count, count + 1, 2 * count + 3}) {
        // Each index gets its own engine, and the index is stored before the scene loads so that
        // the level reads it on starting.
        sl::Engine run;
        run.store().SetInt("CurrentLevelIndex", index);
        run.SetSceneList(MakeSceneList(levels, clips, {}));
        run.LoadScene(0);
        run.RunFrame(kFrame);
        // Past the last level the scenes repeat without scene 0. With four levels, index 4 gives
        // scene 1, index 5 gives 2, and index 11 gives 1 + 7 % 3 = 2.
        const int expectedScene = index < count ? index : 1 + (index - count) % (count - 1);
        EXPECT_EQ(run.activeSceneIndex(), expectedScene) << index;
        EXPECT_EQ(MainCanvas::Instance()->m_LevelText->text, "LEVEL " + std::to_string(index + 1))
            << index;
        EXPECT_EQ(run.services().analytics->events().back().progression,
                  "LEVEL " + std::to_string(index))
            << index;
        // Shut down before the next engine builds its own canvas, because the test reaches the
        // canvas through the static Instance().
        run.Shutdown();
    }
}
