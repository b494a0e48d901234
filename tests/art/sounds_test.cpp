// The game's synthesized clips: named, soft, at rest at both ends, the expected length,
// reproducible.
#include "art/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

struct ClipCase {
    const char* name;
    sl::AudioClipRef (*make)();
    float minSeconds, maxSeconds;
};

void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.name;
}

class SynthClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SynthClipTest, IsNamedSoftAndAtRestAtBothEnds) {
    const ClipCase& c = GetParam();
    sl::AudioClipRef clip = c.make();
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name, c.name);
    EXPECT_EQ(clip->sampleRate, 44100);
    ASSERT_FALSE(clip->samples.empty());
    EXPECT_GE(clip->length(), c.minSeconds);
    EXPECT_LE(clip->length(), c.maxSeconds);

    float peak = 0;
    for (float s : clip->samples) {
        ASSERT_TRUE(std::isfinite(s));
        peak = std::max(peak, std::abs(s));
    }
    EXPECT_LE(peak, 0.9f);
    EXPECT_GE(peak, 0.1f) << "too quiet to hear over the others";

    EXPECT_LE(std::abs(clip->samples.front()), 1e-3f);
    EXPECT_LE(std::abs(clip->samples.back()), 1e-3f);
    // The last millisecond is already near silence, so a voice cut at its end does not pop.
    auto tail = clip->samples.end() - clip->sampleRate / 1000;
    float tailPeak = 0;
    for (auto it = tail; it != clip->samples.end(); ++it)
        tailPeak = std::max(tailPeak, std::abs(*it));
    EXPECT_LE(tailPeak, 0.02f);
}

// Noise is seeded by the recipe, not drawn from the system, so every build is the same clip.
TEST_P(SynthClipTest, IsTheSameEveryTimeItIsBuilt) {
    EXPECT_EQ(GetParam().make()->samples, GetParam().make()->samples);
}

INSTANTIATE_TEST_SUITE_P(Clips, SynthClipTest,
                         ::testing::Values(ClipCase{"BallBrickHit", SynthBallBrickHit, 0.1f, 0.14f},
                                           ClipCase{"BrickBreak", SynthBrickBreak, 0.25f, 0.35f},
                                           ClipCase{"NewBall", SynthNewBall, 0.2f, 0.3f},
                                           ClipCase{"Click", SynthClick, 0.04f, 0.08f},
                                           ClipCase{"Coin", SynthCoin, 0.25f, 0.4f}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
