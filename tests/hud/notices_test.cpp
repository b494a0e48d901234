// The not-enough-money notice, the cheering message and the tutorial flag.
#include <gtest/gtest.h>

#include "core/game_controller.h"
#include "hud/cheering_message.h"
#include "level_scene_fixture.h"
#include "widgets/tutorial_handler.h"

using namespace sltest;

// Starts the shipped scene 0, then sets off each widget with a button press or a direct call on
// the canvas and reads its state back. Timed widgets are checked by running game time to just
// short of an expected moment and then just past it.
class NoticesTest : public LevelSceneTest {};

TEST_F(NoticesTest, NotEnoughMoneyPopsForPointNineSecondsOnAPressOfAnUnaffordableButton) {
    Start();
    GameController::Instance()->SubMoney(1e9f);
    sl::GameObject& notice = Canvas()->NotEnoughtMoney->gameObject();
    EXPECT_FALSE(notice.activeSelf());
    Press(Canvas()->PowerButton->gameObject().GetComponent<sl::RectTransform>());
    EXPECT_TRUE(notice.activeSelf());
    RunSeconds(0.8);
    EXPECT_TRUE(notice.activeSelf());
    // Brings the total to 0.95 s after the press, so the 0.9 s end falls between this check and
    // the one at 0.8 s.
    RunSeconds(0.15);
    EXPECT_FALSE(notice.activeSelf());
    EXPECT_EQ(notice.transform().localScale(), (sl::Vec3{0, 0, 0}));
}

TEST_F(NoticesTest, CheeringMessageWaitsHalfASecondAndEndsAtTwo) {
    Start();
    Canvas()->ShowCheeringMessage();
    CheeringMessage* c = Canvas()->CheeringMessagePanel.Get();
    const std::string& text = c->MessageTextComp->text;
    EXPECT_FALSE(text.empty());
    for (char ch : text)
        EXPECT_FALSE(std::islower(static_cast<unsigned char>(ch))) << text;
    // The checks fall at 0.45, 1.45 and 2.05 s: before the half-second wait is over, while the
    // message shows, and after its end at two seconds.
    RunSeconds(0.45);
    EXPECT_EQ(c->transform().localScale().x, 0.f);
    RunSeconds(1.0);
    EXPECT_GT(c->transform().localScale().x, 0.f);
    RunSeconds(0.6);
    EXPECT_FALSE(c->gameObject().activeSelf());
}

TEST_F(NoticesTest, TutorialHandPointsAtAddUntilTheFirstBallIsBought) {
    Start();
    TutorialHandlerUI* hand = Canvas()->TutorialHandler.Get();
    ASSERT_TRUE(hand->gameObject().activeSelf());
    EXPECT_EQ(hand->GetTutorialStep(), ETutorialStep::ADD_NUMBER);
    Press(Canvas()->AddButton->gameObject().GetComponent<sl::RectTransform>());
    EXPECT_FALSE(hand->gameObject().activeSelf());
    EXPECT_EQ(engine.store().GetInt("IsTutorialFinished", 0), 1);
    // A restart reads the flag and keeps the hand away.
    engine.LoadScene(0);
    Frames(1);
    EXPECT_FALSE(Canvas()->TutorialHandler->gameObject().activeSelf());
}
