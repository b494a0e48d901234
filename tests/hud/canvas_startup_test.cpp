// The canvas's start-up brings a scene into play: every one of its steps, and again on reload.
#include <gtest/gtest.h>

#include "core/game_controller.h"
#include "core/game_states.h"
#include "core/level_manager.h"
#include "hud/cheering_message.h"
#include "level_scene_fixture.h"
#include "widgets/end_screens.h"
#include "widgets/tutorial_handler.h"

using namespace sltest;

// Starts a level scene and checks the state its canvas leaves behind: hidden panels, cursor and
// frame rate, the analytics event, the game state and the track behind each upgrade button. Saved
// values must be in the store before Start(), since start-up acts on them. The reload test then
// loads the same scene again within one engine, to tell what is redone from what survives.
class CanvasStartupTest : public LevelSceneTest {};

TEST_F(CanvasStartupTest, EveryStepHasTakenEffectBeforeTheFirstFrame) {
    Start();
    MainCanvas* c = Canvas();
    EXPECT_FALSE(c->m_GameOverUI->activeSelf());
    EXPECT_FALSE(c->m_GameWinUI->activeSelf());
    EXPECT_FALSE(c->m_PerfectUI->gameObject().activeSelf());
    EXPECT_GT(engine.cursor().width, 0) << "the cursor image is set";
    EXPECT_EQ(engine.cursor().hotX, 0);
    EXPECT_EQ(engine.time().targetFrameRate(), 60);
    EXPECT_EQ(c->m_LevelText->text, "LEVEL 1");
    // An assertion rather than an expectation, because the next lines index the first event.
    ASSERT_EQ(engine.services().analytics->events().size(), 1u);
    EXPECT_EQ(engine.services().analytics->events()[0].status, sl::ProgressionStatus::Start);
    // Analytics counts levels from 0 while the label on screen counts from 1, so the first level
    // is "LEVEL 0" here and "LEVEL 1" above.
    EXPECT_EQ(engine.services().analytics->events()[0].progression, "LEVEL 0");
    EXPECT_TRUE(c->TutorialHandler->gameObject().activeSelf()) << "a first run keeps the hand";
    EXPECT_FALSE(c->CheeringMessagePanel->gameObject().activeSelf());
    EXPECT_FALSE(c->NotEnoughtMoney->gameObject().activeSelf());
    EXPECT_EQ(GameStates::Instance()->CurrentGameStates(), EGameStates::GAMEPlAY);
    GameController* gc = GameController::Instance();
    // Pointers are compared, so each button must hold the controller's own track and not merely an
    // equal one.
    EXPECT_EQ(c->AddButton->GetIncrementSystem(), gc->AddIncrementSystem.Get());
    EXPECT_EQ(c->PowerButton->GetIncrementSystem(), gc->PowerIncrementSystem.Get());
    EXPECT_EQ(c->IncomeButton->GetIncrementSystem(), gc->IncomeIncrementSystem.Get());
    // Each button: its own refresh and the canvas's purchase.
    EXPECT_EQ(c->AddButton->GetButtonComp()->onClick.listenerCount(), 2);
    EXPECT_FALSE(c->MachineUnlockPanel->gameObject().activeSelf());
}

TEST_F(CanvasStartupTest, AReloadSendsAnotherStartAndKeepsTheLevelManager) {
    Start();
    LevelManager* lm = LevelManager::Instance.Get();
    // Leaves the playing state first; otherwise the final check would pass even if the reload
    // never set it.
    GameStates::Instance()->SetCurrentGameStates(EGameStates::GAMEOVER);
    engine.LoadScene(0);
    Frames(1);
    EXPECT_EQ(LevelManager::Instance.Get(), lm);
    EXPECT_EQ(engine.services().analytics->events().size(), 2u);
    EXPECT_EQ(GameStates::Instance()->CurrentGameStates(), EGameStates::GAMEPlAY);
}

TEST_F(CanvasStartupTest, AFinishedTutorialHidesTheHandAtOnce) {
    engine.store().SetInt("IsTutorialFinished", 1);
    Start();
    EXPECT_FALSE(Canvas()->TutorialHandler->gameObject().activeSelf());
}
