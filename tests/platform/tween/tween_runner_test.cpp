// Tests for TweenRunner: start after delay, loops, cancelling, completion, dead targets,
// frozen time, and tweens made or cancelled from inside a running tween.
#include "platform/tween/tween_runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace sl {
namespace {

// Stand-in for a scene object: owns the animated values, and its token is the tween's target.
struct Box : Object {
    float value = 0.0f;
    Vec2 anchor{};
    Vec3 scale{1.0f, 1.0f, 1.0f};
};

class TweenRunnerTest : public ::testing::Test {
  protected:
    // Counts setter calls outside the box so a test can look after the box is gone.
    TweenHandle ValueTo(const std::shared_ptr<Box>& target, float to, float duration) {
        Box* raw = target.get();
        return runner.To(
            target->AliveToken(), [raw] { return raw->value; },
            [this, raw](float v) {
                raw->value = v;
                ++writes;
            },
            to, duration);
    }
    TweenHandle ValueTo(float to, float duration) { return ValueTo(box, to, duration); }

    TweenHandle ScaleTo(Vec3 to, float duration) {
        Box* raw = box.get();
        return runner.To(
            box->AliveToken(), [raw] { return raw->scale; }, [raw](Vec3 v) { raw->scale = v; }, to,
            duration);
    }

    void Steps(int count, float dt) {
        for (int i = 0; i < count; ++i)
            runner.Advance(dt);
    }

    TweenRunner runner;
    std::shared_ptr<Box> box = std::make_shared<Box>();
    int writes = 0;
};

TEST_F(TweenRunnerTest, StartValueIsReadWhenTheDelayEnds) {
    ValueTo(10.0f, 1.0f).SetDelay(0.5f);

    runner.Advance(0.25f);
    EXPECT_EQ(writes, 0);
    box->value = 4.0f;  // someone else moves the value while the tween waits

    runner.Advance(0.25f);  // delay ends exactly here: start is read as 4
    EXPECT_FLOAT_EQ(box->value, 4.0f);
    runner.Advance(0.5f);
    EXPECT_FLOAT_EQ(box->value, 7.0f);
    runner.Advance(0.5f);
    EXPECT_EQ(box->value, 10.0f);
    EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(TweenRunnerTest, TimeLeftAfterTheDelayMovesTheFirstRun) {
    ValueTo(10.0f, 1.0f).SetDelay(0.5f);
    runner.Advance(0.75f);
    EXPECT_FLOAT_EQ(box->value, 2.5f);
}

struct LoopCase {
    const char* name;
    int loops;
    LoopType type;
    float delay;
    float step;
    int steps;
    float expected;
    bool completed;
};

class TweenLoopTest : public TweenRunnerTest, public ::testing::WithParamInterface<LoopCase> {};

// From 0 to 10 over 1 s, linear; step sizes are binary fractions so expectations are exact.
TEST_P(TweenLoopTest, ValueAfterTime) {
    const LoopCase& c = GetParam();
    int completions = 0;
    ValueTo(10.0f, 1.0f).SetLoops(c.loops, c.type).SetDelay(c.delay).OnComplete([&] {
        ++completions;
    });
    Steps(c.steps, c.step);
    EXPECT_FLOAT_EQ(box->value, c.expected);
    EXPECT_EQ(completions, c.completed ? 1 : 0);
    EXPECT_EQ(runner.Count(), c.completed ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Loops, TweenLoopTest,
    ::testing::Values(
        LoopCase{"RestartMidSecondRun", 3, LoopType::Restart, 0.0f, 0.25f, 5, 2.5f, false},
        LoopCase{"RestartEndsOnTarget", 3, LoopType::Restart, 0.0f, 0.25f, 12, 10.0f, true},
        LoopCase{"RestartCarriesLeftover", 2, LoopType::Restart, 0.0f, 1.5f, 1, 5.0f, false},
        LoopCase{"DelayOnlyBeforeFirstRun", 2, LoopType::Restart, 0.5f, 0.25f, 8, 5.0f, false},
        LoopCase{"PingPongComesBack", 2, LoopType::PingPong, 0.0f, 0.25f, 5, 7.5f, false},
        LoopCase{"PingPongEvenEndsOnStart", 2, LoopType::PingPong, 0.0f, 0.25f, 8, 0.0f, true},
        LoopCase{"PingPongOddEndsOnTarget", 3, LoopType::PingPong, 0.0f, 0.25f, 12, 10.0f, true},
        LoopCase{"PingPongCarriesLeftover", 2, LoopType::PingPong, 0.0f, 1.75f, 1, 2.5f, false},
        LoopCase{"EndlessRestart", -1, LoopType::Restart, 0.0f, 0.25f, 42, 5.0f, false},
        LoopCase{"EndlessPingPong", -1, LoopType::PingPong, 0.0f, 0.25f, 45, 7.5f, false},
        LoopCase{"EndlessPingPongHugeStep", -1, LoopType::PingPong, 0.0f, 1001.25f, 1, 7.5f, false},
        LoopCase{"FinalRunEndsEvenWhenStepOvershoots", 2, LoopType::Restart, 0.0f, 5.0f, 1, 10.0f,
                 true},
        LoopCase{"ZeroLoopsIsOneRun", 0, LoopType::Restart, 0.0f, 0.25f, 4, 10.0f, true}),
    [](const ::testing::TestParamInfo<LoopCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST_F(TweenRunnerTest, CancelByIdStopsWhereItIsWithoutCompleting) {
    auto other = std::make_shared<Box>();
    auto third = std::make_shared<Box>();
    auto untagged = std::make_shared<Box>();
    int completions = 0;
    ValueTo(10.0f, 1.0f).SetId(7).OnComplete([&] { ++completions; });
    ValueTo(other, 20.0f, 1.0f).SetId(7).OnComplete([&] { ++completions; });
    ValueTo(third, 10.0f, 1.0f).SetId(8);
    ValueTo(untagged, 10.0f, 1.0f);
    runner.Advance(0.5f);

    runner.Cancel(7);
    runner.Cancel(0);  // no tween carries 0: untagged ones are never matched
    EXPECT_FALSE(runner.IsTweening(7));
    EXPECT_TRUE(runner.IsTweening(8));
    EXPECT_EQ(runner.Count(), 2u);

    Steps(2, 0.5f);
    EXPECT_FLOAT_EQ(box->value, 5.0f);
    EXPECT_FLOAT_EQ(other->value, 10.0f);
    EXPECT_EQ(third->value, 10.0f);
    EXPECT_EQ(untagged->value, 10.0f);
    EXPECT_EQ(completions, 0);
}

// Each callback must see its own tween's final value, exactly, and tweens that finish in the
// same frame complete in creation order.
TEST_F(TweenRunnerTest, CompletionFollowsTheExactFinalWriteOnce) {
    std::vector<std::string> log;
    auto other = std::make_shared<Box>();
    box->value = 0.1f;
    const auto logValue = [&log](const char* who, float v) {
        log.push_back(std::string(who) + "=" + std::to_string(v));
    };
    TweenHandle first = runner.To(
        box->AliveToken(), [&] { return box->value; },
        [&](float v) {
            box->value = v;
            logValue("a", v);
        },
        0.3f, 0.1f);
    first.SetEase(Ease::OutBack).OnComplete([&] {
        EXPECT_EQ(box->value, 0.3f);
        log.push_back("a done");
    });
    runner
        .To(
            other->AliveToken(), [&] { return other->value; },
            [&](float v) {
                other->value = v;
                logValue("b", v);
            },
            -2.0f, 0.1f)
        .SetEase(Ease::OutBounce)
        .OnComplete([&] { log.push_back("b done"); });

    Steps(30, 1.0f / 60.0f);

    ASSERT_GE(log.size(), 4u);
    const std::vector<std::string> tail(log.end() - 4, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"a=" + std::to_string(0.3f), "a done",
                                              "b=" + std::to_string(-2.0f), "b done"}));
    EXPECT_EQ(box->value, 0.3f);
    EXPECT_EQ(other->value, -2.0f);
    EXPECT_FALSE(first.active());
    EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(TweenRunnerTest, TweenOfDeadTargetIsDroppedQuietly) {
    auto waiting = std::make_shared<Box>();
    int completions = 0;
    ValueTo(10.0f, 1.0f).OnComplete([&] { ++completions; });
    Box* waitingRaw = waiting.get();
    runner
        .To(
            waiting->AliveToken(),
            [&] {
                ADD_FAILURE() << "getter of a dead target was called";
                return waitingRaw->value;
            },
            [&](float) { ADD_FAILURE() << "setter of a dead target was called"; }, 1.0f, 1.0f)
        .SetDelay(0.5f)
        .OnComplete([&] { ++completions; });
    runner.To(
        AliveToken{}, [] { return 0.0f; },
        [&](float) { ADD_FAILURE() << "tween without a target wrote"; }, 1.0f, 1.0f);
    runner.Advance(0.25f);
    const int writesBefore = writes;

    box.reset();
    waiting.reset();
    Steps(8, 0.25f);

    EXPECT_EQ(writes, writesBefore);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(runner.Count(), 0u);
}

TEST_F(TweenRunnerTest, ZeroTimeFreezesEverything) {
    auto delayed = std::make_shared<Box>();
    auto instant = std::make_shared<Box>();
    ValueTo(10.0f, 1.0f);
    runner.Advance(0.5f);
    ValueTo(delayed, 10.0f, 1.0f).SetDelay(0.1f);
    int instantDone = 0;
    ValueTo(instant, 3.0f, 0.0f).OnComplete([&] { ++instantDone; });
    const int writesBefore = writes;

    Steps(10, 0.0f);
    runner.Advance(-1.0f);
    runner.Advance(std::nanf(""));

    EXPECT_EQ(writes, writesBefore);
    EXPECT_FLOAT_EQ(box->value, 5.0f);
    EXPECT_EQ(instantDone, 0);
    EXPECT_EQ(runner.Count(), 3u);

    runner.Advance(0.1f);  // the delay took none of the frozen time
    EXPECT_FLOAT_EQ(box->value, 6.0f);
    EXPECT_EQ(delayed->value, 0.0f);
    EXPECT_EQ(instant->value, 3.0f);
    EXPECT_EQ(instantDone, 1);
}

TEST_F(TweenRunnerTest, ZeroDurationCompletesOnTheNextAdvance) {
    auto pingPong = std::make_shared<Box>();
    pingPong->value = 1.0f;
    int completions = 0;
    ValueTo(5.0f, 0.0f).OnComplete([&] { ++completions; });
    ValueTo(pingPong, 5.0f, 0.0f).SetLoops(2, LoopType::PingPong).OnComplete([&] {
        ++completions;
    });
    runner.Advance(1.0f / 60.0f);
    EXPECT_EQ(box->value, 5.0f);
    EXPECT_EQ(pingPong->value, 1.0f);
    EXPECT_EQ(completions, 2);
}

// The button "pop": grow to 1.12 over 0.1 s, then from the completion shrink back to 1.
TEST_F(TweenRunnerTest, CompletionCanChainTheNextTween) {
    int done = 0;
    ScaleTo({1.12f, 1.12f, 1.12f}, 0.1f).SetEase(Ease::OutCubic).OnComplete([&] {
        ScaleTo({1.0f, 1.0f, 1.0f}, 0.1f).SetEase(Ease::InCubic).OnComplete([&] { ++done; });
    });

    int frames = 0;
    bool restedOnPeak = false;
    while (runner.Count() > 0 && frames < 100) {
        runner.Advance(1.0f / 60.0f);
        ++frames;
        // The shrink is made inside the Advance that ends the grow, so it must not move yet.
        if (box->scale.x == 1.12f) restedOnPeak = true;
        EXPECT_LE(box->scale.x, 1.12f);
    }
    EXPECT_TRUE(restedOnPeak);
    EXPECT_EQ(box->scale.x, 1.0f);
    EXPECT_EQ(box->scale.y, 1.0f);
    EXPECT_EQ(box->scale.z, 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 14);
}

TEST_F(TweenRunnerTest, VectorsBlendPerComponent) {
    box->anchor = {0.0f, 10.0f};
    box->scale = {1.0f, 2.0f, 3.0f};
    Box* raw = box.get();
    runner.To(
        box->AliveToken(), [raw] { return raw->anchor; }, [raw](Vec2 v) { raw->anchor = v; },
        Vec2{10.0f, 0.0f}, 1.0f);
    ScaleTo({3.0f, 6.0f, 9.0f}, 1.0f);
    runner.Advance(0.5f);
    EXPECT_FLOAT_EQ(box->anchor.x, 5.0f);
    EXPECT_FLOAT_EQ(box->anchor.y, 5.0f);
    EXPECT_FLOAT_EQ(box->scale.x, 2.0f);
    EXPECT_FLOAT_EQ(box->scale.y, 4.0f);
    EXPECT_FLOAT_EQ(box->scale.z, 6.0f);
}

// With no automatic cancelling, both tweens write; the newer one runs later in the frame and
// starts from what the older one has just written.
TEST_F(TweenRunnerTest, NewerTweenOnTheSamePropertyWritesLast) {
    ValueTo(10.0f, 1.0f);
    ValueTo(20.0f, 1.0f);
    runner.Advance(0.5f);
    EXPECT_FLOAT_EQ(box->value, 12.5f);
    runner.Advance(0.5f);
    EXPECT_EQ(box->value, 20.0f);
}

// Many tweens made from inside the final write force the slot table to grow while that
// setter is still running, and the runner still has the tween's completion to do after it.
TEST_F(TweenRunnerTest, TweensMadeDuringAdvanceStartOnTheNextOne) {
    std::vector<std::shared_ptr<Box>> spawned;
    std::vector<int> spawnedWrites(100, 0);
    bool spawnedYet = false;
    Box* raw = box.get();
    runner.To(
        box->AliveToken(), [raw] { return raw->value; },
        [&, raw](float v) {
            if (!spawnedYet) {
                spawnedYet = true;
                for (size_t i = 0; i < 100; ++i) {
                    spawned.push_back(std::make_shared<Box>());
                    runner.To(
                        spawned.back()->AliveToken(), [] { return 0.0f; },
                        [&spawnedWrites, i](float) { ++spawnedWrites[i]; }, 1.0f, 1.0f);
                }
            }
            raw->value = v;
        },
        10.0f, 0.25f);

    runner.Advance(0.25f);
    EXPECT_EQ(box->value, 10.0f);
    EXPECT_EQ(runner.Count(), 100u);
    EXPECT_EQ(spawnedWrites, std::vector<int>(100, 0));

    runner.Advance(0.25f);
    EXPECT_EQ(spawnedWrites, std::vector<int>(100, 1));
}

TEST_F(TweenRunnerTest, CancelFromInsideCallbacksAndSetters) {
    auto later = std::make_shared<Box>();
    auto selfCancelling = std::make_shared<Box>();
    int laterDone = 0;
    int selfDone = 0;

    // Ends first and cancels a group that holds the still running `later` tween.
    ValueTo(1.0f, 0.5f).SetId(5).OnComplete([&] { runner.Cancel(5); });
    ValueTo(later, 10.0f, 1.0f).SetId(5).OnComplete([&] { ++laterDone; });
    // Cancels itself from its own setter on the second write.
    Box* raw = selfCancelling.get();
    int selfWrites = 0;
    runner
        .To(
            selfCancelling->AliveToken(), [raw] { return raw->value; },
            [&, raw](float v) {
                // Reads its captures after cancelling, so they must outlive the cancel.
                if (++selfWrites == 2) runner.Cancel(6);
                raw->value = v;
            },
            10.0f, 1.0f)
        .SetId(6)
        .OnComplete([&] { ++selfDone; });

    Steps(8, 0.25f);

    EXPECT_EQ(box->value, 1.0f);
    EXPECT_FLOAT_EQ(later->value, 2.5f);  // cancelled before its turn in that frame
    EXPECT_FLOAT_EQ(selfCancelling->value, 5.0f);
    EXPECT_EQ(selfWrites, 2);
    EXPECT_EQ(laterDone, 0);
    EXPECT_EQ(selfDone, 0);
    EXPECT_EQ(runner.Count(), 0u);
}

// A handle names one tween, not a slot: once its tween has ended it must not reach the tween
// that reuses the slot.
TEST_F(TweenRunnerTest, HandleOfEndedTweenIsInert) {
    TweenHandle old = ValueTo(1.0f, 0.0f);
    runner.Advance(0.1f);
    EXPECT_FALSE(old.active());

    TweenHandle fresh = ValueTo(2.0f, 1.0f).SetId(1);
    old.SetId(9).SetDelay(5.0f).Cancel();
    EXPECT_TRUE(fresh.active());
    EXPECT_FALSE(runner.IsTweening(9));
    runner.Advance(0.5f);
    EXPECT_FLOAT_EQ(box->value, 1.5f);

    fresh.Cancel();
    EXPECT_FALSE(runner.IsTweening(1));
    EXPECT_EQ(runner.Count(), 0u);

    TweenHandle none;
    none.SetEase(Ease::OutBack).Cancel();
    EXPECT_FALSE(none.active());
}

// After a burst the runner gives back its idle slots and makes new ones later; a handle from
// the burst must not reach the tween that now sits at its old place.
TEST_F(TweenRunnerTest, HandlesFromABurstMissTweensMadeAfterItDied) {
    ValueTo(1.0f, 10.0f);  // lives through the burst and the trim
    std::vector<TweenHandle> burst;
    for (int i = 0; i < 300; ++i)
        burst.push_back(ScaleTo({2.0f, 2.0f, 2.0f}, 0.0f));
    runner.Advance(0.1f);  // the burst completes
    runner.Advance(0.1f);
    EXPECT_EQ(runner.Count(), 1u);

    std::vector<TweenHandle> later;
    for (int i = 0; i < 300; ++i)
        later.push_back(ScaleTo({3.0f, 3.0f, 3.0f}, 1.0f).SetId(7));
    for (auto& old : burst) {
        EXPECT_FALSE(old.active());
        old.SetDelay(5.0f).Cancel();
    }
    for (const auto& fresh : later)
        ASSERT_TRUE(fresh.active());
    EXPECT_EQ(runner.Count(), 301u);
    runner.Advance(0.5f);
    EXPECT_FLOAT_EQ(box->value, 0.07f);
    EXPECT_TRUE(runner.IsTweening(7));
}

}  // namespace
}  // namespace sl
