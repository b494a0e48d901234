// The animator: a state's tracks start after their delays along their curves, a new state
// stops the old one where it is, and switching the object off stops everything.
#include "platform/ui/animator.h"

#include <gtest/gtest.h>

#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "test_support.h"

using namespace sltest;

namespace {

// A frame time that sums exactly, so samples land on the curves' own points.
constexpr double kStep = 0.0625;

class AnimatorTest : public EngineTest {
  protected:
    sl::GameObject* obj = nullptr;
    sl::Animator* animator = nullptr;
    sl::RectTransform* rect = nullptr;
    sl::CanvasGroup* group = nullptr;

    void SetUp() override {
        obj = scene.CreateObject("panel");
        rect = obj->AddComponent<sl::RectTransform>();
        group = obj->AddComponent<sl::CanvasGroup>();
        animator = obj->AddComponent<sl::Animator>();
        using P = sl::AnimationTrack::Property;
        // "Show": grow from nothing in 0.5 s (out cubic), fade in linearly after 0.25 s, and
        // slide up 100 units over 1 s (linear).
        animator->states.push_back(
            {"Show",
             {{P::LocalScale, {0, 0, 0}, true, {1, 1, 1}, 0, 0.5f, sl::Ease::OutCubic},
              {P::Alpha, {0, 0, 0}, true, {1, 0, 0}, 0.25f, 0.5f, sl::Ease::Linear},
              {P::AnchoredPosition, {0, 0, 0}, true, {0, 100, 0}, 0, 1, sl::Ease::Linear}}});
        animator->states.push_back(
            {"Hide", {{P::Alpha, {}, false, {0, 0, 0}, 0, 0.5f, sl::Ease::Linear}}});
    }
    void Steps(int n) { Frames(n, kStep); }
};

TEST_F(AnimatorTest, TracksFollowTheirCurvesAfterTheirDelays) {
    animator->Play("Show");
    EXPECT_EQ(animator->currentState(), "Show");
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 0) << "the start values are set at once";
    EXPECT_FLOAT_EQ(group->alpha, 0);
    Steps(4);  // 0.25 s
    // Half way along out cubic: 1 - 0.5^3; linear or in cubic would be 0.5 or 0.125.
    EXPECT_NEAR(obj->transform().localScale().x, 0.875f, 1e-4f);
    EXPECT_NEAR(group->alpha, 0, 1e-4f) << "the fade waits for its delay";
    EXPECT_NEAR(rect->anchoredPosition().y, 25, 1e-3f);
    Steps(2);  // 0.375 s
    EXPECT_NEAR(group->alpha, 0.25f, 1e-4f);
    Steps(10);  // 1 s: everything has arrived and stays
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 1);
    EXPECT_FLOAT_EQ(group->alpha, 1);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 100);
}

TEST_F(AnimatorTest, ANewStateStopsTheOldOneWhereItIs) {
    animator->Play("Show");
    Steps(4);  // 0.25 s
    animator->Play("Hide");
    const float scaleWhenStopped = obj->transform().localScale().x;
    const float yWhenStopped = rect->anchoredPosition().y;
    group->alpha = 0.8f;  // "Hide" fades from wherever the alpha is
    Steps(4);
    EXPECT_EQ(animator->currentState(), "Hide");
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, scaleWhenStopped);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, yWhenStopped);
    EXPECT_NEAR(group->alpha, 0.4f, 1e-4f);
}

TEST_F(AnimatorTest, AnUnknownStateWarnsAndLeavesTheCurrentOneRunning) {
    animator->Play("Show");
    sl::LogCapture capture;
    animator->Play("Shwo");
    EXPECT_TRUE(capture.Contains("Shwo"));
    EXPECT_EQ(animator->currentState(), "Show");
    Steps(16);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 100);
}

TEST_F(AnimatorTest, SwitchingTheAnimatorOffStopsItsTweens) {
    animator->Play("Show");
    Steps(4);
    animator->SetEnabled(false);
    const float y = rect->anchoredPosition().y;
    Steps(16);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, y);
}

TEST_F(AnimatorTest, TwoAnimatorsDoNotStopEachOther) {
    sl::GameObject* other = scene.CreateObject("other");
    auto* otherRect = other->AddComponent<sl::RectTransform>();
    other->AddComponent<sl::CanvasGroup>();
    auto* otherAnimator = other->AddComponent<sl::Animator>();
    otherAnimator->states = animator->states;
    animator->Play("Show");
    otherAnimator->Play("Show");
    Steps(16);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 100);
    EXPECT_FLOAT_EQ(otherRect->anchoredPosition().y, 100);
}

}  // namespace
