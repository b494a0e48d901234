// Tests for TweenCallback: small and large captures run once and are released once, through
// moves and through a tween's completion; an empty function counts as no callback.
#include "platform/tween/tween_callback.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include "platform/scene/object.h"
#include "platform/tween/tween_runner.h"

namespace sl {
namespace {

// A capture that counts its calls and, through the shared count, how many copies are alive.
template <std::size_t kPadding>
struct Counting {
    std::shared_ptr<int> calls;
    std::array<char, kPadding> padding{};
    void operator()() const { ++*calls; }
};

template <class F>
void RunsOnceAfterMovesAndIsReleased() {
    auto calls = std::make_shared<int>(0);
    {
        TweenCallback first(F{calls});
        ASSERT_TRUE(static_cast<bool>(first));
        TweenCallback second(std::move(first));
        EXPECT_FALSE(static_cast<bool>(first));
        TweenCallback third;
        third = std::move(second);
        third();
        EXPECT_EQ(*calls, 1);
        EXPECT_EQ(calls.use_count(), 2) << "one live copy of the capture";
    }
    EXPECT_EQ(calls.use_count(), 1) << "the capture is released with its callback";
}

TEST(TweenCallbackTest, InlineAndHeapCapturesRunAndAreReleasedOnce) {
    RunsOnceAfterMovesAndIsReleased<Counting<8>>();    // held inside
    RunsOnceAfterMovesAndIsReleased<Counting<200>>();  // too big: held on the heap
}

TEST(TweenCallbackTest, EmptyFunctionsAreNoCallback) {
    EXPECT_FALSE(static_cast<bool>(TweenCallback(std::function<void()>{})));
    void (*none)() = nullptr;
    EXPECT_FALSE(static_cast<bool>(TweenCallback(none)));
    EXPECT_FALSE(static_cast<bool>(TweenCallback(nullptr)));
}

// A runner's completion with a capture too big to sit inside still runs once, and a callback
// replaced or dropped with its tween is released.
TEST(TweenCallbackTest, RunnerCallsAndReleasesEveryKindOnce) {
    Object owner;
    auto calls = std::make_shared<int>(0);
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    {
        TweenRunner runner;
        runner.To(owner.AliveToken(), &a, 1.0f, 0.1f).OnComplete(Counting<200>{calls});
        runner.To(owner.AliveToken(), &b, 1.0f, 0.1f)
            .OnComplete(Counting<8>{calls})
            .OnComplete(Counting<200>{calls});  // replaces the first
        runner.To(owner.AliveToken(), &c, 1.0f, 1.0f).OnComplete(Counting<200>{calls});
        runner.Advance(0.25f);
        EXPECT_EQ(*calls, 2);
        EXPECT_EQ(calls.use_count(), 2) << "only the unfinished tween still holds its capture";
    }
    EXPECT_EQ(calls.use_count(), 1);
}

}  // namespace
}  // namespace sl
