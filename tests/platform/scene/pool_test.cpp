// Slot pools: slots stay put as the pool grows, freed ones are reused first, and a pooled thing
// held through a base that is not its first gives back the slot it was made in.
#include "platform/scene/pool.h"

#include <gtest/gtest.h>

#include <cstdint>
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
    // Short component lists live in pooled blocks; this one outgrows its block twice.
    sl::GameObject* o = scene.CreateObject("many");
    for (int i = 0; i < 10; ++i)
        o->AddComponent<Numbered>(i);
    ASSERT_EQ(o->components().size(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<Numbered*>(o->components()[static_cast<size_t>(i)].get())->number, i);
    EXPECT_EQ(o->GetComponent<Numbered>()->number, 0);
}

}  // namespace
