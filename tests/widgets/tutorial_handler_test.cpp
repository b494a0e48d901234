// The tutorial hand's placement and steps, and the pointer hand.
#include <gtest/gtest.h>

#include <cmath>

#include "level_scene_fixture.h"
#include "platform/render/camera.h"
#include "platform/tween/tweens.h"
#include "widgets/tutorial_handler.h"
#include "widgets/widget_layout.h"

using namespace sltest;

class TutorialHandlerTest : public LevelSceneTest {};

TEST_F(TutorialHandlerTest, TheHandSitsOverTheAddButtonPlusTwentyAndPulses) {
    Start();
    TutorialHandlerUI* h = Canvas()->TutorialHandler.Get();
    Frames(1);
    sl::Vec2 c[4];
    Canvas()->AddButton->gameObject().GetComponent<sl::RectTransform>()->GetWorldCorners(c);
    sl::Vec2 hand = h->HandImage->anchoredPosition();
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
    EXPECT_NEAR(rt->anchoredPosition().x, size.x, 0.01f);
    EXPECT_NEAR(rt->anchoredPosition().y, size.y, 0.01f);
    EXPECT_FALSE(engine.cursor().visible) << "the hand takes the system pointer's place";

    HandUI::IsMobilePlatform = true;
    sl::GameObject* phone = engine.scene().CreateObject("PhoneHand", &canvas->transform());
    phone->AddComponent<sl::RectTransform>();
    phone->AddComponent<HandUI>();
    Frames(1);
    EXPECT_FALSE(phone->activeSelf());
    HandUI::IsMobilePlatform = false;
}

// The step machine on the scene's handler, given the objects that a game with drags would
// hand it: two numbers, a cell and a start-fight button.
TEST_F(TutorialHandlerTest, EachStepTakesOverTheHandFromThePreviousOne) {
    Start();
    TutorialHandlerUI* h = Canvas()->TutorialHandler.Get();
    sl::RectTransform* hand = h->HandImage.Get();
    sl::Transform* n1 = &scene.CreateObject("Number1")->transform();
    sl::Transform* n2 = &scene.CreateObject("Number2")->transform();
    sl::Transform* cell = &scene.CreateObject("ProjCell")->transform();
    n1->SetPosition({-2, 0, 1});
    n2->SetPosition({2, 0, 4});
    cell->SetPosition({0, 0, -3});
    h->ProjCell = cell;
    sl::GameObject* fight = scene.CreateObject("StartFight", &Canvas()->transform());
    h->StartFightButton = fight->AddComponent<sl::RectTransform>();
    h->StartFightButton->SetAnchor({0.25f, 0.25f});
    h->StartFightButton->sizeDelta = {100, 60};
    fight->SetActive(false);
    h->SetTransforms(n1, n2);
    // A world point one unit above the object, on the HUD canvas.
    auto canvasPoint = [this](sl::Transform* t) {
        sl::Vec3 v = FindMainCamera(scene)->WorldToViewportPoint(t->position() + sl::Vec3{0, 1, 0});
        sl::Vec2 size = Canvas()->gameObject().GetComponent<sl::RectTransform>()->sizeDelta;
        return sl::Vec2{v.x * size.x, v.y * size.y};
    };
    auto overButton = [this](sl::RectTransform* b) {
        sl::Vec2 c[4];
        b->GetWorldCorners(c);
        float f = Canvas()->gameObject().GetComponent<sl::Canvas>()->scaleFactor();
        return sl::Vec2{(c[0].x + c[1].x + c[2].x + c[3].x) / 4 + 20 / f,
                        (c[0].y + c[1].y + c[2].y + c[3].y) / 4};
    };
    RunSeconds(0.2);

    // To the first drag: the pulse stops where it stands and the hand jumps to the first
    // number, where it waits out the drag's delay; the button no longer places it.
    h->OnClickedAddNumber();
    EXPECT_EQ(h->GetTutorialStep(), ETutorialStep::MERGING);
    const sl::Vec3 pulsed = hand->transform().localScale();
    EXPECT_GT(pulsed.x, 1.f);
    EXPECT_TRUE(NearVec2(hand->anchoredPosition(), canvasPoint(n1)));
    RunSeconds(0.25);
    EXPECT_TRUE(NearVec(hand->transform().localScale(), pulsed)) << "the pulse is stopped";
    EXPECT_TRUE(NearVec2(hand->anchoredPosition(), canvasPoint(n1))) << "still in the delay";
    RunSeconds(1.0);
    const sl::Vec2 towardsNumber2 = hand->anchoredPosition();

    // To the second drag: the first one stops; the hand starts again at the first number and,
    // after its own delay, heads for the cell instead.
    h->OnMergedNumbers();
    EXPECT_EQ(h->GetTutorialStep(), ETutorialStep::PROJECTILE_CELL);
    EXPECT_TRUE(NearVec2(hand->anchoredPosition(), canvasPoint(n1)));
    RunSeconds(0.2);
    EXPECT_TRUE(NearVec2(hand->anchoredPosition(), canvasPoint(n1))) << "the first drag is over";
    RunSeconds(1.5);
    const sl::Vec2 p1 = canvasPoint(n1), toCell = canvasPoint(cell) - p1;
    const sl::Vec2 moved = hand->anchoredPosition() - p1;
    // On the line from the first number to the cell, not towards the second number.
    EXPECT_NEAR(moved.x * toCell.y - moved.y * toCell.x, 0,
                1e-2f * (1 + std::fabs(toCell.x)) * (1 + std::fabs(toCell.y)));
    EXPECT_FALSE(NearVec2(hand->anchoredPosition(), towardsNumber2, 1));

    // To the last step: the drag stops, the start-fight button comes on and from the next
    // frame the hand sits over it.
    h->OnMoveToProjCell();
    EXPECT_EQ(h->GetTutorialStep(), ETutorialStep::START_FIGHT);
    EXPECT_TRUE(fight->activeSelf());
    Frames(1);
    EXPECT_TRUE(NearVec2(hand->anchoredPosition(), overButton(h->StartFightButton.Get()), 0.01f));
    RunSeconds(0.5);
    EXPECT_TRUE(NearVec2(hand->anchoredPosition(), overButton(h->StartFightButton.Get()), 0.01f))
        << "no drag moves it any more";
    EXPECT_TRUE(NearVec(hand->transform().localScale(), pulsed)) << "nor a pulse";
}

TEST_F(TutorialHandlerTest, SkippingToTheLastStepLeavesThePulseRunning) {
    Start();
    TutorialHandlerUI* h = Canvas()->TutorialHandler.Get();
    sl::Transform* t = &h->HandImage->transform();
    h->OnMoveToProjCell();
    EXPECT_EQ(h->GetTutorialStep(), ETutorialStep::START_FIGHT);
    const float before = t->localScale().x;
    RunSeconds(0.2);
    EXPECT_NE(t->localScale().x, before);
}

TEST_F(TutorialHandlerTest, TheFinishedFlagComesFromTheStoreUnlessTheSceneOverridesIt) {
    struct Case {
        const char* what;
        bool override_;
        int stored;  // -1: absent
        bool finished;
    };
    for (const Case& c :
         {Case{"empty store", false, -1, false}, Case{"stored as finished", false, 1, true},
          Case{"stored as not finished", false, 0, false},
          Case{"overridden over a store that says no", true, 0, true}}) {
        engine.SetStore(sl::MakeMemoryStore());
        if (c.stored >= 0) engine.store().SetInt("IsTutorialFinished", c.stored);
        engine.SetSceneList(MakeSceneList(levels, clips, {}));
        engine.LoadScene(0);
        // Scene data, set before the canvas starts.
        GameController::Instance()->IsOverrideTutorial = c.override_;
        Frames(1);
        EXPECT_EQ(GameController::Instance()->GetIsTutorialFinished(), c.finished) << c.what;
        EXPECT_EQ(Canvas()->TutorialHandler->gameObject().activeSelf(), !c.finished) << c.what;
        EXPECT_EQ(engine.store().GetInt("IsTutorialFinished", -1), c.stored) << c.what;
    }

    // Setting the flag switches the handler off whatever the value, and stores it.
    engine.SetStore(sl::MakeMemoryStore());
    Start();
    ASSERT_TRUE(Canvas()->TutorialHandler->gameObject().activeSelf());
    GameController* gc = GameController::Instance();
    gc->SetIsTutorialFinished(false);
    EXPECT_FALSE(Canvas()->TutorialHandler->gameObject().activeSelf());
    EXPECT_EQ(engine.store().GetInt("IsTutorialFinished", -1), 0);
}
