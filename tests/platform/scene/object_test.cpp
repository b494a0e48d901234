// Liveness tokens and handles: they expire with their object, stay expired when its counter
// serves a later object, and a counter that would wrap round is retired.
#include "platform/scene/object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "test_support.h"

namespace {

TEST(LifeTableTest, ReleasedSlotIsReusedAndOldTokensStayExpired) {
    sl::LifeTable table;
    EXPECT_TRUE(sl::AliveToken().expired());

    // More than one chunk, so tokens into the first chunk must survive the table growing.
    std::vector<std::uint32_t> slots;
    std::vector<sl::AliveToken> tokens;
    for (int i = 0; i < 10000; ++i) {
        slots.push_back(table.Acquire());
        tokens.push_back(table.TokenOf(slots.back()));
    }
    for (size_t i = 0; i < slots.size(); i += 2)
        table.Release(slots[i]);
    for (size_t i = 0; i < tokens.size(); ++i)
        ASSERT_EQ(tokens[i].expired(), i % 2 == 0) << i;

    // Freed slots serve new objects before the table hands out fresh ones.
    const std::uint32_t reused = table.Acquire();
    EXPECT_EQ(reused % 2, 0u);
    EXPECT_LT(reused, 10000u);
    EXPECT_EQ(table.slotCount(), 10000u);
    const sl::AliveToken fresh = table.TokenOf(reused);
    EXPECT_FALSE(fresh.expired());
    EXPECT_TRUE(tokens[reused].expired()) << "the slot's earlier object is still gone";
    EXPECT_NE(fresh, tokens[reused]);

    sl::AliveToken copy = fresh;
    copy.reset();
    EXPECT_TRUE(copy.expired());
    EXPECT_FALSE(fresh.expired());
}

TEST(LifeTableTest, SlotThatWouldWrapIsRetired) {
    sl::LifeTable table(UINT32_MAX - 2);
    const std::uint32_t slot = table.Acquire();
    const sl::AliveToken first = table.TokenOf(slot);
    table.Release(slot);
    ASSERT_EQ(table.Acquire(), slot);
    const sl::AliveToken second = table.TokenOf(slot);
    EXPECT_FALSE(second.expired());
    table.Release(slot);  // its count reaches the top: never handed out again

    const std::uint32_t next = table.Acquire();
    EXPECT_NE(next, slot);
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second.expired());
    EXPECT_FALSE(table.TokenOf(next).expired());
}

class HandleTest : public sltest::EngineTest {};

TEST_F(HandleTest, HandlesOfARemovedObjectStayMissingAfterItsRoomServesAnother) {
    struct Case {
        const char* name;
        bool viaLoad;  // removal by a scene load frees at once; a frame's removal may wait
    };
    for (const Case& test : {Case{"frame", false}, Case{"load", true}}) {
        SCOPED_TRACE(test.name);
        sl::GameObject* old = scene.CreateObject("old");
        auto* probe = old->AddComponent<sltest::Probe>();
        sl::Ref<sl::GameObject> objectRef(old);
        sl::Ref<sltest::Probe> componentRef(probe);
        sl::Ref<sl::Transform> transformRef(&old->transform());
        const sl::AliveToken token = old->AliveToken();
        if (test.viaLoad) {
            scene.ClearForSceneLoad();
        } else {
            scene.Destroy(old);
            Frames(1);
        }
        EXPECT_TRUE(token.expired());
        EXPECT_FALSE(objectRef);
        EXPECT_FALSE(componentRef);
        EXPECT_FALSE(transformRef);

        // New objects take the freed counters (and often the freed memory) of the old ones.
        std::vector<sl::GameObject*> made;
        for (int i = 0; i < 8; ++i) {
            made.push_back(scene.CreateObject("new"));
            made.back()->AddComponent<sltest::Probe>();
        }
        EXPECT_TRUE(token.expired());
        EXPECT_EQ(objectRef.Get(), nullptr);
        EXPECT_EQ(componentRef.Get(), nullptr);
        EXPECT_EQ(transformRef.Get(), nullptr);
        for (sl::GameObject* o : made) {
            EXPECT_FALSE(o->AliveToken().expired());
            scene.Destroy(o);
        }
        Frames(1);
    }
}

// A plain part that declares no step, as a label's rectangle and text are.
class Plain : public sl::Component {};
// Runs a check from its removal step.
class Witness : public sl::Component {
  public:
    std::function<void()> onDestroy;
    void OnDestroy() override { onDestroy(); }
};

TEST_F(HandleTest, ACounterTakenLateStillExpiresWithItsObject) {
    // When the first handle to a part is made: its counter is taken then, and must serve as one
    // taken when the part was made would.
    enum class First { Never, WhileOn, WhileOff, AfterRemoval };
    struct Case {
        const char* name;
        First first;
    };
    for (const Case& test :
         {Case{"never", First::Never}, Case{"while on", First::WhileOn},
          Case{"while off", First::WhileOff}, Case{"after removal", First::AfterRemoval}}) {
        SCOPED_TRACE(test.name);
        sl::GameObject* parent = scene.CreateObject("parent");
        sl::GameObject* leaf = scene.CreateObject("leaf", &parent->transform());
        auto* plain = leaf->AddComponent<Plain>();
        auto* other = leaf->AddComponent<Plain>();
        Frames(1);
        EXPECT_FALSE(plain->watched()) << "no one asked for a handle yet";
        sl::Ref<Plain> ref;
        if (test.first == First::WhileOn) ref = plain;
        if (test.first == First::WhileOff) {
            leaf->SetActive(false);
            ref = plain;
            leaf->SetActive(true);
        }
        if (test.first != First::Never) {
            // The other part's handle, made first, must not be the one that expires this one.
            sl::Ref<Plain> otherRef(other);
            EXPECT_TRUE(otherRef);
        }
        if (ref) {
            EXPECT_EQ(ref.Get(), plain);
            EXPECT_TRUE(plain->watched());
        }
        // A removal step later in the same batch may still ask through its pointer; what it
        // gets reads as missing.
        bool lateExpired = false;
        sl::GameObject* witness = scene.CreateObject("witness");
        witness->AddComponent<Witness>()->onDestroy = [&] {
            if (test.first == First::AfterRemoval) ref = plain;
            lateExpired = plain->AliveToken().expired();
        };
        scene.Destroy(parent);
        scene.Destroy(witness);
        Frames(1);
        EXPECT_FALSE(ref);
        EXPECT_TRUE(lateExpired);
        // Later objects take the freed counters and rooms; the old handle stays missing.
        for (int i = 0; i < 4; ++i) {
            sl::GameObject* o = scene.CreateObject("new");
            sl::Ref<Plain> fresh(o->AddComponent<Plain>());
            EXPECT_TRUE(fresh);
            scene.Destroy(o);
        }
        Frames(2);
        EXPECT_EQ(ref.Get(), nullptr);
    }
}

}  // namespace
