// The upgrade track on its own: price growth, levels, the change callback and persistence
// under the track object's name.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "core/increment_system.h"
#include "platform/store/key_value_store.h"
#include "test_support.h"

using namespace sltest;

namespace {

// Builds upgrade tracks on named scene objects, upgrades them and compares their getters with the
// engine's key-value store. The store keys are "Price_" and "Level_" followed by the object's
// name, so a test that starts from a save writes those keys before it calls MakeTrack. A build
// bracket around the creation lets a test set field values first, as a scene would. The tests then
// check what an upgrade changes, when listeners hear of it and which calls leave the store
// untouched.
class IncrementSystemTest : public EngineTest {
  protected:
    // A track on an object named `name`; `setup` plays the scene's values before its creation.
    IncrementSystem* MakeTrack(const std::string& name,
                               const std::function<void(IncrementSystem&)>& setup = {}) {
        scene.BeginBuild();
        auto* t = scene.CreateObject(name)->AddComponent<IncrementSystem>();
        // Runs before EndBuild, and a stored value still wins over one set here: with 77.5 stored
        // and 40 set, the track reports 77.5.
        if (setup) setup(*t);
        scene.EndBuild();
        return t;
    }
};

}  // namespace

TEST_F(IncrementSystemTest, EachUpgradeMultipliesThePriceRaisesTheLevelAndSavesBoth) {
    IncrementSystem* t = MakeTrack("Add");
    EXPECT_FLOAT_EQ(t->GetPrice(), 100);
    EXPECT_EQ(t->GetLevel(), 0);
    EXPECT_TRUE(t->GetIsUpgradable());
    int calls = 0;
    t->OnChangedCallback.AddListener([&] {
        ++calls;
        // Inside the callback the level is already raised while the store still holds the previous
        // one. On the first upgrade the key is missing and reads as 0, so 1 is compared with 0 +
        // 1.
        EXPECT_EQ(t->GetLevel(), engine.store().GetInt("Level_Add") + 1)
            << "the callback runs before the save";
    });

    // Each price is the one before times 1.12: 100 gives 112, then 125.44, then 140.4928.
    const float prices[] = {112, 125.44f, 140.4928f};
    for (int n = 1; n <= 3; ++n) {
        t->Upgrade();
        EXPECT_EQ(t->GetLevel(), n);
        EXPECT_FLOAT_EQ(t->GetPrice(), prices[n - 1]);
        EXPECT_FLOAT_EQ(engine.store().GetFloat("Price_Add"), prices[n - 1]);
        EXPECT_EQ(engine.store().GetInt("Level_Add"), n);
    }
    EXPECT_EQ(calls, 3);
}

TEST_F(IncrementSystemTest, WithoutACallbackAnUpgradeStillRaisesAndSaves) {
    IncrementSystem* t = MakeTrack("Power", [](IncrementSystem& s) {
        s.Price = 60;
        s.Multiplier = 1.5f;
    });
    t->Upgrade();
    // This call and the next also notify listeners, so with none attached they must pass quietly
    // and leave level 1 and price 60 * 1.5 = 90 alone.
    t->SetIsUpgradable(true);
    t->OnIncomeChanged();
    EXPECT_EQ(t->GetLevel(), 1);
    EXPECT_FLOAT_EQ(t->GetPrice(), 90);
    EXPECT_FLOAT_EQ(engine.store().GetFloat("Price_Power"), 90);
    EXPECT_EQ(engine.store().GetInt("Level_Power"), 1);
}

TEST_F(IncrementSystemTest, TheSaveOverridesTheScenesValuesKeyByKey) {
    engine.store().SetFloat("Price_Income", 77.5f);
    engine.store().SetInt("Level_Income", 4);
    engine.store().SetInt("Level_Power", 2);  // no stored price for Power
    IncrementSystem* income = MakeTrack("Income", [](IncrementSystem& s) { s.Price = 40; });
    IncrementSystem* power = MakeTrack("Power", [](IncrementSystem& s) { s.Price = 60; });
    IncrementSystem* add = MakeTrack("Add", [](IncrementSystem& s) { s.Price = 25; });
    EXPECT_FLOAT_EQ(income->GetPrice(), 77.5f);
    EXPECT_EQ(income->GetLevel(), 4);
    // The price is not worked out again from the stored level: at level 2 without a stored price,
    // the scene's 60 stands.
    EXPECT_FLOAT_EQ(power->GetPrice(), 60);
    EXPECT_EQ(power->GetLevel(), 2);
    EXPECT_FLOAT_EQ(add->GetPrice(), 25);
    EXPECT_EQ(add->GetLevel(), 0);
}

TEST_F(IncrementSystemTest, TheSafeLevelIsCappedByMaxLevelButNothingElseIs) {
    IncrementSystem* t = MakeTrack("Add");
    IncrementSystem* capped = MakeTrack("Power", [](IncrementSystem& s) { s.MaxLevel = 2; });
    for (int n = 0; n < 5; ++n) {
        EXPECT_EQ(t->GetSafeLevel(), -1) << "level " << n;
        // Checked before the upgrade, so n is the current level: the capped track gives 0, 1, 2,
        // 2, 2, while its real level goes on to 5.
        EXPECT_EQ(capped->GetSafeLevel(), std::min(n, 2)) << "level " << n;
        t->Upgrade();
        capped->Upgrade();
    }
    EXPECT_EQ(t->GetLevel(), 5);
    EXPECT_EQ(capped->GetLevel(), 5);
}

TEST_F(IncrementSystemTest, MarkingUpgradableAndIncomeChangesCallBackButSaveNothing) {
    IncrementSystem* t = MakeTrack("Add");
    int calls = 0;
    t->OnChangedCallback.AddListener([&] { ++calls; });
    t->SetIsUpgradable(false);
    EXPECT_FALSE(t->GetIsUpgradable());
    t->SetIsUpgradable(true);
    t->OnIncomeChanged();
    EXPECT_EQ(calls, 3);
    // HasKey is asked because a missing level reads as 0, which would look the same as a saved
    // level 0.
    EXPECT_FALSE(engine.store().HasKey("Price_Add"));
    EXPECT_FALSE(engine.store().HasKey("Level_Add"));
}
