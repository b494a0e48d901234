// Slot pools: slots stay put as the pool grows, freed ones are reused first, and a pooled thing
// held through a base that is not its first gives back the slot it was made in.
#include "platform/scene/pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

TEST(SlotPoolTest, SlotsStayPutAsThePoolGrowsAndFreedOnesComeBackFirst) {
    struct Odd {
        char bytes[40];
        double aligned;
    };
    sl::SlotPool pool(sizeof(Odd), alignof(Odd));
    std::vector<void*> slots;
    for (int i = 0; i < 2000; ++i) {
        void* s = pool.Take();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(s) % alignof(Odd), 0u);
        // Writing the whole slot shows that no two overlap (the checked build would complain).
        auto* odd = new (s) Odd{};
        odd->aligned = i;
        slots.push_back(s);
    }
    EXPECT_GT(pool.chunkCount(), 1u);
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(static_cast<Odd*>(slots[static_cast<size_t>(i)])->aligned, i);
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());

    const size_t chunks = pool.chunkCount();
    pool.Give(slots[7]);
    pool.Give(slots[1500]);
    EXPECT_EQ(pool.Take(), slots[1500]);
    EXPECT_EQ(pool.Take(), slots[7]);
    EXPECT_EQ(pool.chunkCount(), chunks);
}

// Pools of every shape the arena serves or passes by: small slots, slots aligned past what the
// arena aligns to, and slots so large that eight of them outgrow one of its regions. Each gives
// disjoint, aligned, fully writable slots, and a pool made after one of its size is gone takes
// over that pool's chunks instead of asking for new memory.
TEST(SlotPoolTest, ChunksOfAGonePoolServeTheNextOfItsSize) {
    struct Shape {
        std::size_t size;
        std::size_t align;
    };
    for (const Shape shape :
         {Shape{8, 8}, Shape{24, 8}, Shape{360, 16}, Shape{200, 128}, Shape{300 * 1024, 8}}) {
        SCOPED_TRACE(shape.size);
        std::set<void*> first;
        const int slots = shape.size > 4096 ? 20 : 3000;
        {
            sl::SlotPool pool(shape.size, shape.align);
            for (int i = 0; i < slots; ++i) {
                void* s = pool.Take();
                ASSERT_EQ(reinterpret_cast<std::uintptr_t>(s) % shape.align, 0u);
                std::memset(s, i & 0xff, shape.size);
                first.insert(s);
            }
            EXPECT_EQ(first.size(), static_cast<size_t>(slots));
        }
        if (shape.align > 64 || shape.size > 4096) continue;  // plain memory, given back
        sl::SlotPool next(shape.size, shape.align);
        EXPECT_TRUE(first.count(next.Take())) << "a fresh chunk was taken";
    }
}

// A component whose Component part is not at the start of the object.
struct Tagged {
    virtual ~Tagged() = default;
    std::string tag = "a tag long enough to live on the heap, so a leak would show";
};
class TwoBases : public Tagged, public sl::Component {
  public:
    explicit TwoBases(int* destroyed) : destroyed_(destroyed) {}
    ~TwoBases() override { ++*destroyed_; }

  private:
    int* destroyed_;
};

class PooledComponentTest : public sltest::EngineTest {
  protected:
    int destroyed = 0;  // outlives the objects, which go at tear-down
};

TEST_F(PooledComponentTest, ComponentsGoBackToTheirPoolWhenTheirObjectIsRemoved) {
    std::set<const void*> first;
    for (int i = 0; i < 3; ++i) {
        auto* c = scene.CreateObject("o")->AddComponent<TwoBases>(&destroyed);
        first.insert(dynamic_cast<const void*>(c));
    }
    scene.Clear();
    EXPECT_EQ(destroyed, 3);
    // The next ones are made in the slots the removed ones gave back.
    std::set<const void*> second;
    for (int i = 0; i < 3; ++i) {
        auto* c = scene.CreateObject("o")->AddComponent<TwoBases>(&destroyed);
        second.insert(dynamic_cast<const void*>(c));
        EXPECT_EQ(c->gameObject().GetComponent<TwoBases>(), c);
    }
    EXPECT_EQ(first, second);
}

}  // namespace

namespace {

class Numbered : public sl::Component {
  public:
    explicit Numbered(int n) : number(n) {}
    int number;
};

TEST_F(PooledComponentTest, AnObjectWithManyComponentsKeepsThemInOrder) {
    // Short component lists live inside their object; this one outgrows that and then its
    // pooled block.
    sl::GameObject* o = scene.CreateObject("many");
    for (int i = 0; i < 10; ++i)
        o->AddComponent<Numbered>(i);
    ASSERT_EQ(o->components().size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<Numbered*>(o->components()[static_cast<size_t>(i)].get())->number, i);
    EXPECT_EQ(o->GetComponent<Numbered>()->number, 0);
}

// An object holds its parts by address alone and each part names its own pool: parts of two
// types (two sizes) on one object each go back to their own type's pool, whose next parts
// take exactly the slots it was given back.
TEST_F(PooledComponentTest, PartsOfTwoTypesOnOneObjectGoBackToTheirOwnPools) {
    std::set<const void*> numbered, twoBases;
    for (int i = 0; i < 3; ++i) {
        sl::GameObject* o = scene.CreateObject("o");
        numbered.insert(o->AddComponent<Numbered>(i));
        twoBases.insert(dynamic_cast<const void*>(o->AddComponent<TwoBases>(&destroyed)));
        numbered.insert(o->AddComponent<Numbered>(i + 10));
    }
    scene.Clear();
    EXPECT_EQ(destroyed, 3);
    std::set<const void*> numberedAgain, twoBasesAgain;
    for (int i = 0; i < 3; ++i) {
        sl::GameObject* o = scene.CreateObject("o");
        twoBasesAgain.insert(dynamic_cast<const void*>(o->AddComponent<TwoBases>(&destroyed)));
        numberedAgain.insert(o->AddComponent<Numbered>(i));
        numberedAgain.insert(o->AddComponent<Numbered>(i + 10));
    }
    EXPECT_EQ(numberedAgain, numbered);
    EXPECT_EQ(twoBasesAgain, twoBases);
}

}  // namespace
