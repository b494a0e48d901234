// The tween runner's chunked tables: an entry keeps its address while the table grows, every
// entry starts as a value-made one (also after a chunk was given back and taken again), and
// entries with destructors are destroyed when their chunk goes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/tween/tween_slot.h"

namespace {

struct Plain {
    std::uint64_t a = 7;
    float b = 0.5f;
    int c[5] = {1, 2, 3, 4, 5};
};

TEST(StableTableTest, EntriesKeepTheirAddressesAndStartAsMade) {
    for (std::size_t count : {1u, 8u, 9u, 100u, 5000u}) {
        SCOPED_TRACE(count);
        sl::detail::StableTable<Plain, 8> table;
        std::vector<Plain*> where;
        for (std::size_t i = 0; i < count; ++i) {
            Plain& p = table.emplace_back();
            ASSERT_EQ(p.a, 7u);
            ASSERT_EQ(p.c[4], 5);
            p.a = i;
            where.push_back(&p);
        }
        ASSERT_EQ(table.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(&table[i], where[i]) << i;
            ASSERT_EQ(table[i].a, i) << i;
        }
    }
}

TEST(StableTableTest, PoppedEntriesComeBackAsMadeWhetherTheirChunkWasKeptOrNot) {
    struct Case {
        std::size_t grown, popped;
    };
    // Within one chunk, a whole chunk given back, and several.
    const Case cases[] = {{5, 2}, {16, 8}, {40, 33}, {40, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grown);
        SCOPED_TRACE(c.popped);
        sl::detail::StableTable<Plain, 8> table;
        for (std::size_t i = 0; i < c.grown; ++i) {
            Plain& p = table.emplace_back();
            p.a = 100 + i;
            p.c[0] = -1;
        }
        for (std::size_t i = 0; i < c.popped; ++i)
            table.pop_back();
        ASSERT_EQ(table.size(), c.grown - c.popped);
        for (std::size_t i = 0; i < table.size(); ++i)
            ASSERT_EQ(table[i].a, 100 + i);
        for (std::size_t i = table.size(); i < c.grown; ++i) {
            const Plain& p = table.emplace_back();
            ASSERT_EQ(p.a, 7u) << i;
            ASSERT_EQ(p.c[0], 1) << i;
        }
    }
}

TEST(StableTableTest, EntriesAreDestroyedWithTheirChunk) {
    const auto held = std::make_shared<int>(3);
    {
        sl::detail::StableTable<std::shared_ptr<int>, 4> table;
        for (int i = 0; i < 10; ++i)
            table.emplace_back() = held;
        EXPECT_EQ(held.use_count(), 11);
        // Two popped from a chunk that stays, and the last chunk's two, which goes.
        table.pop_back();
        table.pop_back();
        table.pop_back();
        table.pop_back();
        EXPECT_EQ(held.use_count(), 7);
    }
    EXPECT_EQ(held.use_count(), 1);
}

}  // namespace
