// The tutorial hand's placement and steps, and the pointer hand.
#include <gtest/gtest.h>

#include "level_scene_fixture.h"
#include "platform/tween/tweens.h"
#include "widgets/tutorial_handler.h"

using namespace sltest;

class TutorialHandlerTest : public LevelSceneTest {};

TEST_F(TutorialHandlerTest, TheHandSitsOverTheAddButtonPlusTwentyAndPulses) {
    Start();
    TutorialHandlerUI* h = Canvas()->TutorialHandler.Get();
    Frames(1);
    sl::Vec2 c[4];
    Canvas()->AddButton->gameObject().GetComponent<sl::RectTransform>()->GetWorldCorners(c);
    sl::Vec2 hand = h->HandImage->anchoredPosition;
    EXPECT_NEAR(hand.x,
                (c[0].x + c[2].x) / 2 +
                    20 / Canvas()->gameObject().GetComponent<sl::Canvas>()->scaleFactor(),
                0.01f);
    EXPECT_NEAR(hand.y, (c[0].y + c[2].y) / 2, 0.01f);
    RunSeconds(0.2);
    EXPECT_GT(h->HandImage->transform().localScale().x, 1.f) << "pulsing";
}

TEST_F(TutorialHandlerTest, StepsChangeWhateverTheStepAndCompletingSwitchesOff) {
    Start();
    TutorialHandlerUI* h = Canvas()->TutorialHandler.Get();
    h->OnMoveToProjCell();
    EXPECT_EQ(h->GetTutorialStep(), ETutorialStep::START_FIGHT);
    h->OnTutorialCompleted();
    EXPECT_FALSE(h->gameObject().activeSelf());
    EXPECT_EQ(h->GetTutorialStep(), ETutorialStep::START_FIGHT);
}

TEST_F(TutorialHandlerTest, PointerHandFollowsTheMouseOrLeavesOnPhones) {
    Start();
    sl::GameObject* canvas = &Canvas()->gameObject();
    sl::GameObject* o = engine.scene().CreateObject("Hand", &canvas->transform());
    auto* rt = o->AddComponent<sl::RectTransform>();
    rt->SetAnchor({0, 0});
    o->AddComponent<HandUI>();
    const sl::Screen& s = engine.screen();
    engine.input().QueuePointerMove({static_cast<float>(s.width), static_cast<float>(s.height)});
    Frames(2);
    sl::Vec2 size = canvas->GetComponent<sl::RectTransform>()->size();
    EXPECT_NEAR(rt->anchoredPosition.x, size.x, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition.y, size.y, 0.01f);
    EXPECT_FALSE(engine.cursor().visible) << "the hand takes the system pointer's place";

    HandUI::IsMobilePlatform = true;
    sl::GameObject* phone = engine.scene().CreateObject("PhoneHand", &canvas->transform());
    phone->AddComponent<sl::RectTransform>();
    phone->AddComponent<HandUI>();
    Frames(1);
    EXPECT_FALSE(phone->activeSelf());
    HandUI::IsMobilePlatform = false;
}
