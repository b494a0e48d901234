// Clock, random source and log.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "test_support.h"

using namespace sltest;

TEST(RandomTest, FloatRangeReachesBothEndsAndStaysInside) {
    sl::Random r(7);
    // Start at the opposite ends so that the first draws replace them.
    float lo = 1, hi = -1;
    for (int i = 0; i < 200000; ++i) {
        float v = r.Range(-1.f, 1.f);
        ASSERT_GE(v, -1.f);
        ASSERT_LE(v, 1.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Each band is 0.001 wide out of a range of 2, so about 100 of the 200000 draws should fall in
    // it. The fixed seed makes the outcome repeatable.
    EXPECT_LT(lo, -0.999f);
    EXPECT_GT(hi, 0.999f);
}

TEST(RandomTest, IntRangeExcludesTheTop) {
    sl::Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i)
        seen.insert(r.Range(3, 6));
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    // An empty range gives back its lower bound. Its width is zero, so taking a remainder by it
    // would be undefined.
    EXPECT_EQ(r.Range(4, 4), 4);
}

TEST(RandomTest, SameSeedSameDraws) {
    sl::Random a(42), b(42);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(a.Range(0.f, 1.f), b.Range(0.f, 1.f));
}

// Both generators must use up the same number of draws at every step, or all later comparisons
// fail. A range, float or int, costs exactly one draw.
TEST(RandomTest, DrawsAreTheStandardTwistersOneByOneOrInOneGo) {
    // Saves and replays depend on the sequence: it must be the standard library's mt19937_64,
    // across several renewals of its state, whether the draws come one by one, as ranges, or
    // in runs of any length (some ending right at a renewal, some across one).
    for (uint64_t seed : {uint64_t{0}, uint64_t{1}, uint64_t{42}, ~uint64_t{0}}) {
        sl::Random r(seed);
        std::mt19937_64 want(seed);
        std::vector<uint64_t> run;
        size_t length = 1;
        for (int round = 0; round < 60; ++round) {
            run.assign(length, 0);
            r.Draw(run);
            for (size_t i = 0; i < run.size(); ++i)
                ASSERT_EQ(run[i], want()) << "seed " << seed << " round " << round << " at " << i;
            ASSERT_EQ(r.Next(), want()) << "seed " << seed << " round " << round;
            // Taken from the reference first, so that the float range can be checked against the
            // same raw draw put through ToRange.
            const uint64_t raw = want();
            ASSERT_EQ(r.Range(-2.f, 3.f), sl::Random::ToRange(raw, -2.f, 3.f));
            ASSERT_EQ(r.Range(0, 7), static_cast<int>(want() % 7));
            // After 101 comes 10 again, so four lengths repeat. With the three single draws of
            // each round a cycle uses 710 draws, which is 86 past two renewals, so renewals fall
            // at a different place in each cycle.
            length = (length * 7 + 3) % 700;  // 1, 10, 73, 514, 101, ... past 312 now and then
        }
    }
    sl::Random again(5);
    // Moves the state on first, so that seeding has to restart the sequence in full.
    again.Next();
    again.Seed(42);
    EXPECT_EQ(again.Next(), std::mt19937_64(42)());
}

TEST(LogTest, CaptureTakesLinesWithTheirLevel) {
    sl::LogCapture capture;
    sl::Log::Info("hello");
    sl::Log::Warning("careful");
    sl::Log::Error("broken");
    ASSERT_EQ(capture.lines.size(), 3u);
    EXPECT_EQ(capture.lines[1].level, sl::LogLevel::Warning);
    EXPECT_TRUE(capture.Contains("brok"));
    // Each of the three lines holds one "e", so the count spans all levels.
    EXPECT_EQ(capture.Count("e"), 3);
}

class ClockTest : public EngineTest {};

TEST_F(ClockTest, ScaledUnscaledAndSinceSceneLoad) {
    engine.SetSceneList({{"a", [](sl::Scene&) {}}, {"b", [](sl::Scene&) {}}});
    engine.LoadScene(0);
    Frames(60);
    EXPECT_NEAR(engine.time().time(), 1.0, 1e-5);
    engine.time().SetTimeScale(0.5f);
    // At half scale these 60 frames add 0.5 s to the scaled clock and a full second to the
    // unscaled one.
    Frames(60);
    EXPECT_NEAR(engine.time().time(), 1.5, 1e-5);
    EXPECT_NEAR(engine.time().unscaledTime(), 2.0, 1e-5);
    EXPECT_NEAR(engine.time().deltaTime(), 1.0 / 120, 1e-6);
    engine.LoadScene(1);
    EXPECT_NEAR(engine.time().timeSinceLevelLoad(), 0.0, 1e-6) << "reset at the load";
    // The half scale outlives the load, so it takes 120 frames to reach one second since it.
    Frames(120);
    EXPECT_NEAR(engine.time().timeSinceLevelLoad(), 1.0, 1e-5);
    // The fixed step is not scaled: it reads 0.02 while the scale is still 0.5.
    EXPECT_EQ(engine.time().fixedDeltaTime(), 0.02f);
    engine.time().SetTargetFrameRate(60);
    EXPECT_EQ(engine.time().targetFrameRate(), 60);
}
