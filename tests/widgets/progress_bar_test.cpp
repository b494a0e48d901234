// The eased bar, the ghost bar and their delayed requests, on a stepped clock.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include "widget_fixture.h"
#include "widgets/progress_bar.h"
#include "widgets/progress_ghost_bar.h"

namespace {

// Checks how ProgressBar and ProgressGhostBar turn requested fractions into widths inside a
// container of this many units. NewBar() builds the rectangles and points `bar` and `ghost` at
// them; a test then makes requests, steps the clock with Frames() and reads the fractions back.
// The main bar eases towards its latest target, while the ghost takes a request at once when its
// delay ends, and then only if it is higher. Most steps are 0.25 s, long enough for the easing to
// land on its target in one frame.
constexpr float kFullWidth = 400;

// A tolerance of 0 selects the near-exact float comparison in Check(). The name becomes part of
// the test's name, so it must be unique and hold only letters, digits and underscores.
struct EaseCase {
    std::string name;
    float target;
    double dt;
    int frames;
    float expectedFraction;
    float tolerance;
};

// Each frame closes 4 x dt of the remaining gap, at most all of it. At 1/60 s that is 1/15, so a
// target of 0.9 gives 0.06 after one frame; after 60 frames (14/15)^60, about 0.016, of the gap is
// left. At 0.25 s the share is 1. Targets outside 0 to 1 are not clamped.
const std::vector<EaseCase> kEaseCases = {
    {"LongFrameLandsOnTarget", 0.7f, 0.25, 1, 0.7f, 0},
    {"LongerFrameLandsOnTarget", 0.7f, 0.5, 1, 0.7f, 0},
    {"StillFrameLeavesItAlone", 0.7f, 0.0, 3, 0.0f, 0},
    {"OneFrameAt60ClosesAFifteenth", 0.9f, 1.0 / 60, 1, 0.06f, 1e-6f},
    {"OneSecondAt60LeavesAbout1Point6Percent", 1.0f, 1.0 / 60, 60,
     1.0f - std::pow(14.f / 15.f, 60.f), 1e-4f},
    {"AboveOneIsWiderThanTheContainer", 1.5f, 0.25, 1, 1.5f, 0},
    {"NegativeAsksForANegativeWidth", -0.5f, 0.25, 1, -0.5f, 0},
};

class BarTest : public widgettest::WidgetTest {
  protected:
    // A container of `kFullWidth` units with a bar pivoted at its left edge, whose anchors
    // span `anchorSpan` of the container (0: anchors in one point).
    template <class T>
    T* NewBar(float anchorSpan = 0) {
        scene.BeginBuild();
        sl::RectTransform* container = NewRect("Bars", nullptr, {kFullWidth, 40});
        bar = NewRect("Bar", &container->gameObject(), {0, 40}, {0, 0.5f}, {0, 0.5f});
        bar->anchorMax.x = anchorSpan;
        ghost = NewRect("Ghost", &container->gameObject(), {0, 40}, {0, 0.5f}, {0, 0.5f});
        T* widget = container->gameObject().AddComponent<T>();
        widget->Bar = bar;
        // The branch is dropped at compile time for other widget types, which therefore need no
        // GhostBar field. A plain if would have to compile for both.
        if constexpr (std::is_same_v<T, ProgressGhostBar>) widget->GhostBar = ghost;
        scene.EndBuild();
        return widget;
    }
    // Reads the resulting size rather than sizeDelta, because the two differ once the anchors span
    // part of the container.
    float BarFraction() const { return bar->size().x / kFullWidth; }
    float GhostFraction() const { return ghost->size().x / kFullWidth; }

    sl::RectTransform* bar = nullptr;
    sl::RectTransform* ghost = nullptr;
};

class BarEaseTest : public BarTest, public ::testing::WithParamInterface<EaseCase> {
  protected:
    template <class T>
    void Check() {
        const EaseCase& c = GetParam();
        T* widget = NewBar<T>();
        widget->SetProgress(c.target);
        Frames(c.frames, c.dt);
        if (c.tolerance == 0) {
            EXPECT_FLOAT_EQ(BarFraction(), c.expectedFraction);
        } else {
            EXPECT_NEAR(BarFraction(), c.expectedFraction, c.tolerance);
        }
    }
};

TEST_P(BarEaseTest, ProgressBar) {
    Check<ProgressBar>();
}

TEST_P(BarEaseTest, ProgressGhostBarMainBar) {
    Check<ProgressGhostBar>();
}

INSTANTIATE_TEST_SUITE_P(Cases, BarEaseTest, ::testing::ValuesIn(kEaseCases),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(BarTest, BarWhoseAnchorsSpanPartOfTheContainerStillGetsItsFraction) {
    // The anchors alone span 200 of the 400 units, yet a fraction of 0.25 must come out as 100,
    // less than that span.
    ProgressBar* widget = NewBar<ProgressBar>(0.5f);
    widget->SetProgress(0.25f);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(bar->size().x, 100);
    // The left edge stays put: the bar grows about its pivot.
    sl::Vec2 corners[4];
    bar->GetWorldCorners(corners);
    // The container is centred on the origin, so its left edge is at -200.
    EXPECT_FLOAT_EQ(corners[0].x, -kFullWidth / 2);
}

TEST_F(BarTest, WithoutAContainerRectangleTheBarIsLeftAlone) {
    scene.BeginBuild();
    sl::GameObject* plain = scene.CreateObject("NoRect");
    bar = NewRect("Bar", plain, {55, 40});
    auto* widget = plain->AddComponent<ProgressBar>();
    widget->Bar = bar;
    scene.EndBuild();
    widget->SetProgress(0.5f);
    // More than enough time to land on a target, so an unchanged width shows that the bar was
    // never resized.
    Frames(5, 0.25);
    EXPECT_FLOAT_EQ(bar->sizeDelta.x, 55);
}

TEST_F(BarTest, GhostStartsEmptyOnceItsStartUpWaitIsOver) {
    NewBar<ProgressGhostBar>();
    // A width given before the first frame does not survive: the start-up request sets the ghost
    // to 0 even though that lowers it.
    ghost->sizeDelta.x = 250;
    Frames(1);  // the start-up request is made, its zero-second wait still runs
    EXPECT_FLOAT_EQ(ghost->sizeDelta.x, 250);
    Frames(1);
    EXPECT_FLOAT_EQ(ghost->sizeDelta.x, 0);
}

struct GhostRequest {
    float value;
    float delay;
};

struct GhostCase {
    std::string name;
    std::vector<GhostRequest> requests;
    float afterQuarterSecond;
    float afterHalfSecond;
};

class GhostRequestTest : public BarTest, public ::testing::WithParamInterface<GhostCase> {};

TEST_P(GhostRequestTest, EachRequestIsJudgedWhenItLands) {
    const GhostCase& c = GetParam();
    ProgressGhostBar* widget = NewBar<ProgressGhostBar>();
    // Without these frames the start-up reset would land among the case's own requests.
    Frames(2, 0.25);  // start-up done: the ghost stands at 0
    for (const GhostRequest& r : c.requests)
        widget->SetNewGhostProgress(r.value, r.delay);
    // Delays of 0 and 0.2 s have landed after this frame, and 0.5 s after the next. In the first
    // case 0.9 lands first, so 0.4 is compared with 0.9 on landing and dropped.
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(GhostFraction(), c.afterQuarterSecond);
    Frames(1, 0.25);
    EXPECT_FLOAT_EQ(GhostFraction(), c.afterHalfSecond);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GhostRequestTest,
    ::testing::Values(
        GhostCase{"HigherThenLowerLandingLaterIsDropped", {{0.9f, 0.2f}, {0.4f, 0.5f}}, 0.9f, 0.9f},
        GhostCase{"LowerThenHigherRaisesTwice", {{0.4f, 0.2f}, {0.9f, 0.5f}}, 0.4f, 0.9f},
        GhostCase{"LowerAfterHigherAtOnceIsDropped", {{0.8f, 0}, {0.3f, 0}}, 0.8f, 0.8f},
        GhostCase{"ZeroDelayRequestRaisesTheGhost", {{0.6f, 0}}, 0.6f, 0.6f},
        GhostCase{"NegativeValueNeverLowersTheGhost", {{-0.5f, 0}}, 0, 0}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(BarTest, GhostHoldsItsHighMarkWhenTheMainBarFalls) {
    ProgressGhostBar* widget = NewBar<ProgressGhostBar>();
    Frames(2, 0.25);
    widget->SetProgress(0.8f);
    widget->SetNewGhostProgress(0.8f, 0);
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(BarFraction(), 0.8f);
    EXPECT_FLOAT_EQ(GhostFraction(), 0.8f);

    // Both get the same lower value: the main bar follows it down, while the ghost refuses it and
    // keeps 0.8.
    widget->SetProgress(0.1f);
    widget->SetNewGhostProgress(0.1f, 0);
    Frames(2, 0.25);
    EXPECT_FLOAT_EQ(BarFraction(), 0.1f);
    EXPECT_FLOAT_EQ(GhostFraction(), 0.8f);
}

TEST_F(BarTest, DelayedTargetThatLandsLastWinsWhateverTheCallOrder) {
    for (bool longerFirst : {true, false}) {
        SCOPED_TRACE(longerFirst ? "longer delay asked first" : "shorter delay asked first");
        // Each pass builds a new widget and points `bar` at its rectangle, so the first pass
        // cannot affect the widths read in the second.
        ProgressGhostBar* widget = NewBar<ProgressGhostBar>();
        if (longerFirst) {
            widget->SetProgressAfterDelay(0.3f, 0.5f);
            widget->SetProgressAfterDelay(0.8f, 0.2f);
        } else {
            widget->SetProgressAfterDelay(0.8f, 0.2f);
            widget->SetProgressAfterDelay(0.3f, 0.5f);
        }
        Frames(1, 0.25);  // the 0.2 s request lands after this frame's easing
        EXPECT_FLOAT_EQ(BarFraction(), 0);
        Frames(1, 0.25);  // eased onto 0.8; the 0.5 s request lands afterwards
        EXPECT_FLOAT_EQ(BarFraction(), 0.8f);
        Frames(1, 0.25);
        // The later landing wins even though it is lower; the main bar has no high mark.
        EXPECT_FLOAT_EQ(BarFraction(), 0.3f);
    }
}

}  // namespace
