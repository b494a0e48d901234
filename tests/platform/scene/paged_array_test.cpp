// Paged arrays: what they hold survives growing and shrinking on either side of the line where
// their storage turns from the general allocator's blocks into mappings of their own, and new
// entries read as zero even where the room held something before.
#include "platform/scene/paged_array.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/scene/idle_room.h"

namespace {

struct Entry {
    std::uint32_t key;
    float value;
    std::uint64_t wide;
};

Entry Nth(std::size_t i) {
    return {static_cast<std::uint32_t>(i * 7 + 1), static_cast<float>(i) * 0.5f,
            static_cast<std::uint64_t>(i) << 33};
}

bool Same(const Entry& a, const Entry& b) {
    return a.key == b.key && a.value == b.value && a.wide == b.wide;
}

// Sizes on both sides of the line (64 KiB, 4096 entries of 16 bytes) and well past it.
constexpr std::size_t kCounts[] = {1, 8, 9, 4095, 4096, 4097, 100'000, 300'000};

TEST(PagedArrayTest, GrowingKeepsEveryEntryInOrder) {
    for (std::size_t count : kCounts) {
        SCOPED_TRACE(count);
        sl::PagedArray<Entry> a;
        for (std::size_t i = 0; i < count; ++i)
            a.push_back(Nth(i));
        ASSERT_EQ(a.size(), count);
        ASSERT_GE(a.capacity(), count);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_TRUE(Same(a[i], Nth(i))) << i;
        std::size_t walked = 0;
        for (const Entry& e : a)
            ASSERT_TRUE(Same(e, Nth(walked++)));
        EXPECT_EQ(walked, count);
    }
}

TEST(PagedArrayTest, PushingAnEntryOfItsOwnWhileGrowingCopiesItFirst) {
    for (std::size_t count : kCounts) {
        SCOPED_TRACE(count);
        sl::PagedArray<Entry> a;
        for (std::size_t i = 0; i < count; ++i)
            a.push_back(Nth(i));
        // Full to its room: the next push grows it, and the entry pushed sits in the old room.
        while (a.size() < a.capacity())
            a.push_back(Nth(a.size()));
        const std::size_t n = a.size();
        a.push_back(a[0]);
        a.push_back(a[n - 1]);
        EXPECT_TRUE(Same(a[n], Nth(0)));
        EXPECT_TRUE(Same(a[n + 1], Nth(n - 1)));
    }
}

TEST(PagedArrayTest, ResizedEntriesReadZeroEvenWhereTheRoomWasWritten) {
    for (std::size_t count : kCounts) {
        SCOPED_TRACE(count);
        sl::PagedArray<std::uint32_t> a;
        a.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(a[i], 0u);
            a[i] = 0xdeadbeefu;
        }
        // Back to half, then out past the old end into fresh room.
        a.resize(count / 2);
        a.resize(count * 2);
        for (std::size_t i = 0; i < count / 2; ++i)
            ASSERT_EQ(a[i], 0xdeadbeefu) << i;
        for (std::size_t i = count / 2; i < count * 2; ++i)
            ASSERT_EQ(a[i], 0u) << i;
    }
}

TEST(PagedArrayTest, ShrinkingKeepsTheEntriesAcrossTheLineBothWays) {
    struct Case {
        std::size_t grown, kept, room;
    };
    const Case cases[] = {
        {300'000, 100, 128},         // from a mapping to a small block
        {300'000, 200'000, 262144},  // a mapping made smaller
        {1000, 10, 16},              // small to small
        {300'000, 0, 0},             // nothing left
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grown);
        SCOPED_TRACE(c.kept);
        sl::PagedArray<Entry> a;
        for (std::size_t i = 0; i < c.grown; ++i)
            a.push_back(Nth(i));
        a.resize(c.kept);
        a.ShrinkTo(c.room);
        EXPECT_EQ(a.size(), c.kept);
        EXPECT_GE(a.capacity(), c.kept);
        EXPECT_LE(a.capacity(), c.room + 4096 / sizeof(Entry));
        for (std::size_t i = 0; i < c.kept; ++i)
            ASSERT_TRUE(Same(a[i], Nth(i))) << i;
        // And it grows again from there.
        for (std::size_t i = c.kept; i < c.grown; ++i)
            a.push_back(Nth(i));
        for (std::size_t i = 0; i < c.grown; ++i)
            ASSERT_TRUE(Same(a[i], Nth(i))) << i;
    }
}

TEST(PagedArrayTest, ShrinkingNeverCutsBelowTheSize) {
    sl::PagedArray<Entry> a;
    for (std::size_t i = 0; i < 10'000; ++i)
        a.push_back(Nth(i));
    a.ShrinkTo(10);
    ASSERT_EQ(a.size(), 10'000u);
    EXPECT_GE(a.capacity(), 10'000u);
    EXPECT_TRUE(Same(a.back(), Nth(9'999)));
}

TEST(PagedArrayTest, ErasingClosesTheArrayUpBehindTheGap) {
    struct Case {
        std::size_t count, from, to;
    };
    const Case cases[] = {
        {10, 0, 3}, {10, 4, 10}, {10, 5, 5}, {100'000, 0, 60'000}, {100'000, 1, 99'999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        SCOPED_TRACE(c.from);
        sl::PagedArray<Entry> a;
        for (std::size_t i = 0; i < c.count; ++i)
            a.push_back(Nth(i));
        a.erase(a.begin() + c.from, a.begin() + c.to);
        ASSERT_EQ(a.size(), c.count - (c.to - c.from));
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_TRUE(Same(a[i], Nth(i < c.from ? i : i + c.to - c.from))) << i;
    }
}

TEST(PagedArrayTest, MovingHandsTheStorageOver) {
    sl::PagedArray<Entry> a;
    for (std::size_t i = 0; i < 50'000; ++i)
        a.push_back(Nth(i));
    const Entry* where = a.data();
    sl::PagedArray<Entry> b(std::move(a));
    EXPECT_EQ(b.data(), where);
    EXPECT_EQ(b.size(), 50'000u);
    EXPECT_TRUE(a.empty());  // NOLINT(bugprone-use-after-move): a moved-from array is empty
    sl::PagedArray<Entry> c;
    c.push_back(Nth(1));
    c = std::move(b);
    EXPECT_EQ(c.data(), where);
    EXPECT_TRUE(Same(c[49'999], Nth(49'999)));
    a.push_back(Nth(3));  // a moved-from array is usable again
    EXPECT_TRUE(Same(a[0], Nth(3)));
}

// A list that held a wave gives its room back once it is down to a quarter, or at a load, and
// keeps it otherwise, as the vectors it stands beside do.
TEST(PagedArrayTest, IdleRoomIsGivenBackAfterAWave) {
    struct Case {
        std::size_t left;
        bool atLoad;
        bool givenBack;
    };
    const Case cases[] = {
        {100, false, true},
        {40'000, false, false},  // more than a quarter of the room is still used
        {40'000, true, true},
        {0, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        SCOPED_TRACE(c.atLoad);
        sl::PagedArray<int*> list;
        for (std::size_t i = 0; i < 100'000; ++i)
            list.push_back(nullptr);
        const std::size_t room = list.capacity();
        list.resize(c.left);
        sl::GiveBackIdleRoom(list, c.atLoad);
        EXPECT_EQ(list.capacity() < room, c.givenBack);
        EXPECT_EQ(list.size(), c.left);
    }
}

// A queue that is empty between the passes that fill it keeps the room its recent passes used,
// and gives back only what lies beyond four times that (or beyond it at a load).
TEST(PagedArrayTest, AnEmptyQueueKeepsTheRoomItLatelyUsed) {
    struct Case {
        std::size_t recentUse;
        bool atLoad;
        std::size_t roomAfter;  // 0: kept as it was
    };
    const Case cases[] = {
        {0, false, 16},
        {1'000, false, 1'024},
        {3'000, false, 0},     // more than a quarter of the room was used lately
        {3'000, true, 4'096},  // a load gives back all beyond it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.recentUse);
        SCOPED_TRACE(c.atLoad);
        std::vector<int*> queue;
        queue.reserve(10'000);
        const std::size_t room = queue.capacity();
        sl::GiveBackIdleRoom(queue, c.atLoad, c.recentUse);
        EXPECT_EQ(queue.capacity(), c.roomAfter ? c.roomAfter : room);
        EXPECT_TRUE(queue.empty());
    }
}

}  // namespace
