// The credit queue: credits land one by one in the order they were queued, each in the first
// frame its own due time is over, whether it shares its due time with others or not, and the
// front is cut as they land without losing or reordering the rest.
#include "hud/credit_queue.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <deque>
#include <utility>
#include <vector>

#include "platform/scene/routine_scheduler.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// Against the plain list of (due, money) pairs the queue stands for: frames of pushes at the
// given rates, landing every frame what is due.
TEST(CreditQueueTest, LandsWhatAPlainListWouldInTheSameFrames) {
    struct Case {
        const char* what;
        std::vector<int> perFrame;  // credits queued in each frame, cycled
        int frames;
        double delay;
    };
    const Case cases[] = {
        {"one a frame", {1}, 200, 0.41},
        {"a wave then a trickle", {20'000, 5'000, 0, 0, 3, 1}, 120, 0.41},
        {"gaps between bursts",
         {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         300,
         0.41},
        {"due within the frame", {3, 1}, 100, 0.0},
        // A delay of whole frames lands exactly on a frame's time, where the tolerance decides.
        {"whole frames", {2}, 100, 3 * kFrame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hud::CreditQueue queue;
        std::deque<std::pair<double, float>> model;
        float next = 1;
        std::size_t landed = 0;
        for (int f = 0; f < c.frames + 60; ++f) {
            const double now = f * kFrame;
            // Landing first, as the sequence resumes before the frame's contacts.
            while (queue.Due(now)) {
                ASSERT_FALSE(model.empty());
                ASSERT_TRUE(sl::WaitIsOver(now, model.front().first));
                ASSERT_EQ(queue.Take(), model.front().second);
                model.pop_front();
                ++landed;
            }
            ASSERT_TRUE(model.empty() || !sl::WaitIsOver(now, model.front().first)) << f;
            ASSERT_EQ(queue.size(), model.size());
            if (!queue.empty()) queue.Trim();
            if (f >= c.frames) continue;
            const int n = c.perFrame[static_cast<std::size_t>(f) % c.perFrame.size()];
            for (int i = 0; i < n; ++i) {
                queue.Push(now + c.delay, next);
                model.emplace_back(now + c.delay, next);
                next += 1;
            }
        }
        EXPECT_TRUE(queue.empty());
        EXPECT_TRUE(model.empty());
        EXPECT_EQ(landed, static_cast<std::size_t>(next - 1));
    }
}

TEST(CreditQueueTest, CreditsDueTogetherShareOneRun) {
    hud::CreditQueue queue;
    for (int i = 0; i < 1000; ++i)
        queue.Push(1.0, 1);
    queue.Push(1.5, 2);
    queue.Push(1.5, 3);
    EXPECT_EQ(queue.size(), 1002u);
    EXPECT_EQ(queue.runCount(), 2u);
    EXPECT_FALSE(queue.Due(0.9));
    EXPECT_TRUE(queue.Due(1.0));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(queue.Take(), 1);
    EXPECT_EQ(queue.runCount(), 1u);
    EXPECT_FALSE(queue.Due(1.2));
    EXPECT_TRUE(queue.Due(1.5));
    EXPECT_EQ(queue.Take(), 2);
    // One more due at the same instant joins the run still waiting.
    queue.Push(1.5, 4);
    EXPECT_EQ(queue.runCount(), 1u);
    EXPECT_EQ(queue.Take(), 3);
    EXPECT_EQ(queue.Take(), 4);
    EXPECT_TRUE(queue.empty());
    EXPECT_FALSE(queue.Due(9));
    // A run that landed whole is not taken up again, even at the same instant.
    queue.Push(1.5, 5);
    EXPECT_EQ(queue.runCount(), 1u);
    EXPECT_TRUE(queue.Due(1.5));
    EXPECT_EQ(queue.Take(), 5);
}

TEST(CreditQueueTest, ClearingDropsEveryWaitingCredit) {
    hud::CreditQueue queue;
    for (int i = 0; i < 5000; ++i)
        queue.Push(i * 0.01, static_cast<float>(i));
    for (int i = 0; i < 3000; ++i)
        queue.Take();
    queue.Trim();
    queue.Clear();
    EXPECT_TRUE(queue.empty());
    EXPECT_EQ(queue.size(), 0u);
    EXPECT_FALSE(queue.Due(1e9));
    queue.Push(2.0, 7);
    EXPECT_TRUE(queue.Due(2.0));
    EXPECT_EQ(queue.Take(), 7);
}

}  // namespace
