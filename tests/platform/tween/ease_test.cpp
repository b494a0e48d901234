// Tests for the easing curves: exact ends, known points, overshoot and clamping.
#include "platform/tween/ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace sl {
namespace {

// The list is kept by hand, so a new curve gets its ends and clamping checked only once it is
// added here.
constexpr Ease kAllCurves[] = {Ease::Linear,  Ease::InQuad,    Ease::InCubic,   Ease::OutCubic,
                               Ease::OutBack, Ease::OutBounce, Ease::InOutQuart};

// One row of the table below; each row runs as its own test.
struct CurvePoint {
    const char* name;
    Ease ease;
    float t;
    float expected;
};

class EasePointTest : public ::testing::TestWithParam<CurvePoint> {};

TEST_P(EasePointTest, MatchesKnownValue) {
    const CurvePoint& p = GetParam();
    // The tolerance is absolute, a few float steps near 1, enough for rounding but not for a
    // different curve constant.
    EXPECT_NEAR(Evaluate(p.ease, p.t), p.expected, 1e-6f);
}

// Expected values are worked by hand: OutCubic at 0.25 is 1 - 0.75^3 = 0.578125. The four
// OutBounce rows fall one in each arc, whose joins lie at 1/2.75, 2/2.75 and 2.5/2.75.
INSTANTIATE_TEST_SUITE_P(
    Curves, EasePointTest,
    ::testing::Values(CurvePoint{"LinearHalf", Ease::Linear, 0.5f, 0.5f},
                      CurvePoint{"LinearQuarter", Ease::Linear, 0.25f, 0.25f},
                      CurvePoint{"InQuadHalf", Ease::InQuad, 0.5f, 0.25f},
                      CurvePoint{"InQuadQuarter", Ease::InQuad, 0.25f, 0.0625f},
                      CurvePoint{"InCubicHalf", Ease::InCubic, 0.5f, 0.125f},
                      CurvePoint{"InCubicQuarter", Ease::InCubic, 0.25f, 0.015625f},
                      CurvePoint{"OutCubicHalf", Ease::OutCubic, 0.5f, 0.875f},
                      CurvePoint{"OutCubicQuarter", Ease::OutCubic, 0.25f, 0.578125f},
                      CurvePoint{"OutBackHalf", Ease::OutBack, 0.5f, 1.0876975f},
                      CurvePoint{"OutBackLate", Ease::OutBack, 0.8f, 1.04645056f},
                      CurvePoint{"OutBounceFirstArc", Ease::OutBounce, 0.2f, 0.3025f},
                      CurvePoint{"OutBounceHalf", Ease::OutBounce, 0.5f, 0.765625f},
                      CurvePoint{"OutBounceThirdArc", Ease::OutBounce, 0.8f, 0.94f},
                      CurvePoint{"OutBounceLastArc", Ease::OutBounce, 0.95f, 0.98453125f},
                      CurvePoint{"InOutQuartHalf", Ease::InOutQuart, 0.5f, 0.5f},
                      CurvePoint{"InOutQuartQuarter", Ease::InOutQuart, 0.25f, 0.03125f},
                      CurvePoint{"InOutQuartThreeQuarters", Ease::InOutQuart, 0.75f, 0.96875f}),
    [](const ::testing::TestParamInfo<CurvePoint>& testInfo) {
        // GoogleTest needs these names unique within the suite and free of spaces and punctuation.
        return std::string(testInfo.param.name);
    });

// A tween's first and last frames land on these values, so they must be exact, and a clock
// that runs past either end must not extrapolate the curve.
TEST(EaseTest, EndsAreExactAndOutsideIsClamped) {
    for (Ease ease : kAllCurves) {
        // The checks are shared by the whole loop, so a failure needs the enum's number to tell
        // which curve broke.
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_EQ(Evaluate(ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.0f), 1.0f);
        // Unclamped, InQuad would give 0.25 here, climbing again before its start.
        EXPECT_EQ(Evaluate(ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(ease, 1.5f), 1.0f);
    }
    // The two halves meet here: 8 * 0.5^4 = 0.5, with no tolerance this time.
    EXPECT_EQ(Evaluate(Ease::InOutQuart, 0.5f), 0.5f);
}

TEST(EaseTest, OutBackOvershootsByAboutTenPercent) {
    float peak = 0.0f;
    // Dividing a whole counter keeps rounding from building up. The peak, near t = 0.58, may fall
    // between samples, but steps of 0.001 miss far less than the tolerance.
    for (int i = 0; i <= 1000; ++i)
        peak = std::max(peak, Evaluate(Ease::OutBack, static_cast<float>(i) / 1000.0f));
    EXPECT_NEAR(peak, 1.1f, 1e-3f);
}

}  // namespace
}  // namespace sl
