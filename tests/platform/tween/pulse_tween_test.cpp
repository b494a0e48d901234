// Tests for pulses: one tween that must give, frame for frame and bit for bit, the value that a
// pile of stacked two-leg tweens gives (the reference below, built on plain runner tweens).
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/tween/tween_runner.h"
#include "platform/tween/tweens.h"
#include "stacked_beats.h"

namespace sl {
namespace {

using sltest::SameBits;
using sltest::StackedBeat;

// The money readout's beat and a brick's stretch, whose target is taken from the value at
// the call.
const PulseShape kReadout{0.15f, Ease::InQuad, {1, 1, 1}, Ease::InQuad};
const PulseShape kStretch{0.12f, Ease::OutCubic, {1, 1, 1}, Ease::InCubic};

Vec3 ReadoutTarget(Vec3, int) {
    return {1.3f, 1.3f, 1.0f};
}
Vec3 StretchTarget(Vec3 s, int) {
    return {s.x, s.y * 1.4f, s.z};
}
// Beats of one frame heading for different heights: each starts a run of its own, more than a
// frame usually holds.
Vec3 VariedTarget(Vec3, int beat) {
    return {1.0f, 1.1f + 0.1f * static_cast<float>(beat % 4), 1.0f};
}

struct PulseCase {
    const char* name;
    std::vector<int> beats;  // beats before each frame's Advance; frames past the end get none
    std::vector<float> dts;  // frame lengths, used in turn
    const PulseShape* shape;
    Vec3 (*target)(Vec3 current, int beat);
    TweenProperty property = TweenProperty::LocalScale;
};

void PrintTo(const PulseCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<int> Beats(std::initializer_list<std::pair<int, int>> frameAndCount) {
    std::vector<int> beats;
    for (auto [frame, count] : frameAndCount) {
        if (beats.size() <= static_cast<size_t>(frame))
            beats.resize(static_cast<size_t>(frame) + 1);
        beats[static_cast<size_t>(frame)] += count;
    }
    return beats;
}

// Contacts at 10,000 balls: most frames bring none or a few, some a crowd.
std::vector<int> Shower(unsigned seed, int frames) {
    std::mt19937 rng(seed);
    std::vector<int> beats(static_cast<size_t>(frames));
    for (int& b : beats) {
        const auto roll = rng() % 100;
        b = roll < 55   ? 0
            : roll < 80 ? 1
            : roll < 95 ? static_cast<int>(2 + rng() % 6)
                        : static_cast<int>(20 + rng() % 200);
    }
    return beats;
}

constexpr float k60 = 1.0f / 60.0f;

class PulseTweenTest : public ::testing::TestWithParam<PulseCase> {
  protected:
    Time time;
    Random random{1};
    Screen screen;
    Scene scene{time, random, screen};
};

TEST_P(PulseTweenTest, GivesTheStackedTweensValueEveryFrame) {
    const PulseCase& c = GetParam();
    // Under a moved and scaled parent a world position does not read back as it was written,
    // so each leg there must start from what the one before it really left.
    GameObject* parent = scene.CreateObject("parent");
    parent->transform().SetPosition({0.3f, -2.0f, 0.7f});
    parent->transform().SetLocalScale({3.0f, 0.7f, 1.3f});
    GameObject* stacked = scene.CreateObject("stacked", &parent->transform());
    GameObject* pulsed = scene.CreateObject("pulsed", &parent->transform());
    for (GameObject* o : {stacked, pulsed}) {
        o->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
        o->transform().SetLocalPosition({1.0f, 1.0f, 1.0f});
    }
    const auto read = [&](GameObject* o) {
        return c.property == TweenProperty::Position ? o->transform().position()
                                                     : o->transform().localScale();
    };

    TweenRunner reference;
    TweenRunner runner;
    SetCurrentTweenRunner(&runner);
    PulseTween pulse(*c.shape);

    const size_t frames = c.beats.size() + 40;
    size_t differing = 0;
    bool moved = false;
    for (size_t f = 0; f < frames; ++f) {
        const int beats = f < c.beats.size() ? c.beats[f] : 0;
        for (int b = 0; b < beats; ++b) {
            StackedBeat(reference, stacked->transform(), c.property, c.target(read(stacked), b),
                        *c.shape);
            pulse.Play(pulsed->transform(), c.property, c.target(read(pulsed), b));
        }
        const float dt = c.dts[f % c.dts.size()];
        reference.Advance(dt);
        runner.Advance(dt);
        moved = moved || !SameBits(read(stacked), Vec3{1, 1, 1});
        if (!SameBits(read(stacked), read(pulsed)) && differing++ < 5) {
            ADD_FAILURE() << "frame " << f << ": stacked " << sltest::ShowVec(read(stacked))
                          << ", pulse " << sltest::ShowVec(read(pulsed));
        }
        EXPECT_LE(runner.Count(), 1u);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(reference.Count(), 0u);
    EXPECT_EQ(runner.Count(), 0u) << "the pulse ends with its last leg";
    EXPECT_FALSE(pulse.active());
    SetCurrentTweenRunner(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PulseTweenTest,
    ::testing::Values(
        PulseCase{"OneBeat", Beats({{0, 1}}), {k60}, &kReadout, ReadoutTarget},
        PulseCase{"ManyInOneFrame", Beats({{0, 7}}), {k60}, &kReadout, ReadoutTarget},
        PulseCase{"EveryFrame", std::vector<int>(30, 1), {k60}, &kReadout, ReadoutTarget},
        // The second lands while the first rises, the third as the first turns back.
        PulseCase{"Overlapping",
                  Beats({{0, 1}, {4, 1}, {9, 2}, {10, 1}}),
                  {k60},
                  &kReadout,
                  ReadoutTarget},
        PulseCase{"WithGaps",
                  Beats({{0, 1}, {25, 1}, {26, 3}, {60, 1}, {79, 1}}),
                  {k60},
                  &kReadout,
                  ReadoutTarget},
        PulseCase{"UnevenFrames",
                  Shower(3, 200),
                  {k60, 1.0f / 30.0f, 1.0f / 144.0f, 0.021f},
                  &kReadout,
                  ReadoutTarget},
        // Paused frames move nothing, and one frame longer than a leg ends it at once.
        PulseCase{"PausesAndLongFrames",
                  Beats({{0, 2}, {3, 1}, {5, 4}, {8, 1}, {12, 2}}),
                  {k60, 0.0f, 0.2f, k60, 0.0f},
                  &kReadout,
                  ReadoutTarget},
        PulseCase{"Shower", Shower(7, 600), {k60}, &kReadout, ReadoutTarget},
        PulseCase{"StretchOneHit", Beats({{0, 1}}), {k60}, &kStretch, StretchTarget},
        // Each hit stretches from the height it finds, so a crowd in one frame compounds.
        PulseCase{"StretchCrowd", Beats({{0, 5}, {3, 2}, {7, 1}}), {k60}, &kStretch, StretchTarget},
        PulseCase{"StretchShower", Shower(11, 400), {k60, 1.0f / 50.0f}, &kStretch, StretchTarget},
        PulseCase{"VariedTargets", Shower(13, 300), {k60, 1.0f / 30.0f}, &kStretch, VariedTarget},
        PulseCase{"WorldPosition",
                  Shower(5, 120),
                  {k60, 1.0f / 45.0f},
                  &kStretch,
                  StretchTarget,
                  TweenProperty::Position}),
    [](const ::testing::TestParamInfo<PulseCase>& p) { return std::string(p.param.name); });

class PulseTweenLifeTest : public ::testing::Test {
  protected:
    void SetUp() override { SetCurrentTweenRunner(&runner); }
    void TearDown() override { SetCurrentTweenRunner(nullptr); }

    Time time;
    Random random{1};
    Screen screen;
    Scene scene{time, random, screen};
    TweenRunner runner;
};

TEST_F(PulseTweenLifeTest, DiesWithItsTargetWithoutAnotherWrite) {
    GameObject* o = scene.CreateObject("o");
    PulseTween pulse(kReadout);
    pulse.Play(o->transform(), TweenProperty::LocalScale, {1.3f, 1.3f, 1.0f});
    runner.Advance(k60);
    pulse.Play(o->transform(), TweenProperty::LocalScale, {1.3f, 1.3f, 1.0f});
    const Vec3 before = o->transform().localScale();
    scene.Destroy(o);
    scene.ProcessDestroys();
    runner.Advance(k60);
    EXPECT_EQ(runner.Count(), 0u);
    EXPECT_FALSE(pulse.active());

    // Its object gone, the next beat on a new object starts a pulse of its own.
    GameObject* next = scene.CreateObject("next");
    pulse.Play(next->transform(), TweenProperty::LocalScale, {1.3f, 1.3f, 1.0f});
    runner.Advance(k60);
    EXPECT_TRUE(pulse.active());
    EXPECT_GT(next->transform().localScale().x, 1.0f);
    EXPECT_GT(before.x, 1.0f);
}

// A pulse kept on one runner is not extended on another, nor on a runner made later at the same
// address: each starts a pile of its own there, and the first goes on untouched.
TEST_F(PulseTweenLifeTest, ABeatOnAnotherRunnerStartsAPulseThere) {
    GameObject* o = scene.CreateObject("o");
    GameObject* other = scene.CreateObject("other");
    PulseTween pulse(kReadout);
    pulse.Play(o->transform(), TweenProperty::LocalScale, {1.3f, 1.3f, 1.0f});
    runner.Advance(k60);
    const float first = o->transform().localScale().x;

    std::optional<TweenRunner> later;
    later.emplace();
    SetCurrentTweenRunner(&*later);
    pulse.Play(other->transform(), TweenProperty::LocalScale, {2.0f, 2.0f, 2.0f});
    later->Advance(k60);
    EXPECT_EQ(later->Count(), 1u);
    EXPECT_GT(other->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, first) << "the first runner did not move";

    // The same address again, a runner of its own.
    TweenRunner* at = &*later;
    later.reset();
    later.emplace();
    ASSERT_EQ(&*later, at);
    SetCurrentTweenRunner(&*later);
    const float before = other->transform().localScale().x;
    pulse.Play(other->transform(), TweenProperty::LocalScale, {3.0f, 3.0f, 3.0f});
    EXPECT_EQ(later->Count(), 1u);
    later->Advance(k60);
    EXPECT_GT(other->transform().localScale().x, before);
    EXPECT_TRUE(pulse.active());
    later.reset();
    SetCurrentTweenRunner(&runner);
    runner.Advance(k60);
    EXPECT_EQ(runner.Count(), 1u);
}

// A beat made while the frame's tweens run (from another tween's completion) first moves on the
// next frame, as any tween made then would.
TEST_F(PulseTweenLifeTest, BeatMadeDuringAdvanceStartsOnTheNext) {
    GameObject* o = scene.CreateObject("o");
    GameObject* timer = scene.CreateObject("timer");
    PulseTween pulse(kReadout);
    pulse.Play(o->transform(), TweenProperty::LocalScale, {1.3f, 1.3f, 1.0f});
    TweenLocalScale(timer->transform(), {2, 2, 2}, k60).OnComplete([&] {
        pulse.Play(o->transform(), TweenProperty::LocalScale, {2.0f, 2.0f, 2.0f});
    });
    runner.Advance(k60);  // the pulse's record comes first, the beat is added after it ran
    const float afterFirst = o->transform().localScale().x;
    EXPECT_FLOAT_EQ(afterFirst, 1.0f + 0.3f * (1.0f / 9.0f) * (1.0f / 9.0f));

    // The second beat starts now from the first one's write and heads for 2.
    runner.Advance(k60);
    const float e = (1.0f / 9.0f) * (1.0f / 9.0f);
    const float first = 1.0f + 0.3f * (2.0f / 9.0f) * (2.0f / 9.0f);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, first + (2.0f - first) * e);
    EXPECT_EQ(runner.Count(), 1u);
}

}  // namespace
}  // namespace sl
