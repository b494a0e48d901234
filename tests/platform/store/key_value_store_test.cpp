// Tests of the in-memory side of the store: typed reads, pending changes and the batch handed
// to the backend. The SQLite file has its own tests.
#include "platform/store/key_value_store.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace sl {
namespace {

// Records the batches it is given; fails while `fail` is set.
class FakeBackend : public StoreBackend {
  public:
    // Lives outside the backend because the store takes ownership of that through a unique_ptr.
    // The test keeps this part to see the batches and switch failure on. It must outlive the
    // store, so the tests declare it first.
    struct State {
        StoreValues initial;
        // Holds accepted batches only, oldest first; a refused write leaves no trace here, so its
        // size counts the successful writes.
        std::vector<StoreBatch> written;
        bool fail = false;
    };
    explicit FakeBackend(State& state) : state_(state) {}
    StoreValues Load() override { return state_.initial; }
    bool WriteBatch(const StoreBatch& batch) override {
        if (state_.fail) return false;
        state_.written.push_back(batch);
        return true;
    }

  private:
    State& state_;
};

TEST(KeyValueStore, TypedValuesReadBack) {
    auto store = MakeMemoryStore();
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->SetFloat("tiny", FLT_MIN);
    store->SetFloat("money", 34.1f);
    // The length is given because a plain literal would end at the embedded zero and store just
    // "a".
    store->SetString("name", std::string("a\0b", 3));
    store->SetString("empty", "");

    EXPECT_EQ(store->GetInt("min"), INT_MIN);
    EXPECT_EQ(store->GetInt("max"), INT_MAX);
    EXPECT_EQ(store->GetFloat("tiny"), FLT_MIN);
    EXPECT_EQ(store->GetFloat("money"), 34.1f);
    EXPECT_EQ(store->GetString("name"), std::string("a\0b", 3));
    // A stored empty string is a value, so the default must not take its place.
    EXPECT_EQ(store->GetString("empty", "default"), "");
    EXPECT_TRUE(store->HasKey("empty"));
}

// What is stored under "k" (nothing, or one value of one type); each getter must return it when
// the type matches and its default otherwise.
struct StoredCase {
    const char* name;
    // nullopt stands for a key that was never set.
    std::optional<StoreValue> stored;
};

class TypedReadTest : public testing::TestWithParam<StoredCase> {};

TEST_P(TypedReadTest, MatchingTypeReadsValueOtherTypesReadDefault) {
    auto store = MakeMemoryStore();
    const std::optional<StoreValue>& stored = GetParam().stored;
    if (stored) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // With if constexpr the setters for the other types are not compiled for this T; a
                // plain if would try to pass a string to SetInt and fail to build.
                if constexpr (std::is_same_v<T, int>) store->SetInt("k", v);
                if constexpr (std::is_same_v<T, double>) store->SetDouble("k", v);
                if constexpr (std::is_same_v<T, std::string>) store->SetString("k", v);
            },
            *stored);
    }
    // The index follows the order of types in StoreValue: 0 is int, 1 is double, 2 is string. With
    // nothing stored it is false before the value is touched.
    auto holds = [&](size_t index) { return stored && stored->index() == index; };

    EXPECT_EQ(store->HasKey("k"), stored.has_value());
    // No getter converts. With 3.25 stored, GetInt gives -7 and not 3, and with the string "3" it
    // gives -7 as well.
    EXPECT_EQ(store->GetInt("k", -7), holds(0) ? std::get<int>(*stored) : -7);
    EXPECT_EQ(store->GetFloat("k", -7.5f),
              holds(1) ? static_cast<float>(std::get<double>(*stored)) : -7.5f);
    EXPECT_EQ(store->GetString("k", "dflt"), holds(2) ? std::get<std::string>(*stored) : "dflt");
    // Without a default argument the getters fall back to 0, 0 and the empty string.
    EXPECT_EQ(store->GetInt("k"), holds(0) ? std::get<int>(*stored) : 0);
    EXPECT_EQ(store->GetFloat("k"), holds(1) ? static_cast<float>(std::get<double>(*stored)) : 0.f);
    EXPECT_EQ(store->GetString("k"), holds(2) ? std::get<std::string>(*stored) : "");
}

// The stored values look alike across the types, so a getter that converted 3 to 3.0 or parsed "3"
// would be caught.
INSTANTIATE_TEST_SUITE_P(KeyValueStore, TypedReadTest,
                         testing::Values(StoredCase{"Absent", std::nullopt},
                                         StoredCase{"Int", StoreValue{3}},
                                         StoredCase{"Float", StoreValue{3.25}},
                                         StoredCase{"String", StoreValue{std::string("3")}}),
                         [](const auto& testInfo) { return testInfo.param.name; });

TEST(KeyValueStore, SettingAnotherTypeReplacesTheKey) {
    auto store = MakeMemoryStore();
    store->SetInt("k", 5);
    store->SetString("k", "five");
    // A key holds one value of one type, so the int is gone rather than kept beside the string.
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "five");
}

TEST(KeyValueStore, CommitHandsAllChangesOverAsOneBatch) {
    FakeBackend::State backend;
    backend.initial = {{"kept", 1}, {"gone", 2}};
    KeyValueStore store(std::make_unique<FakeBackend>(backend));
    EXPECT_EQ(store.GetInt("kept"), 1);
    // Values that came from Load are not changes and must not be written back.
    EXPECT_FALSE(store.hasPendingChanges());

    store.SetFloat("money", 10.f);
    store.SetFloat("money", 12.f);
    store.SetString("name", "x");
    store.DeleteKey("gone");
    // Removing a key that does not exist leaves no entry; the expected batch below has three
    // changes and this key is not among them.
    store.DeleteKey("never-there");
    EXPECT_EQ(store.GetFloat("money"), 12.f);  // visible before the commit
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_TRUE(store.hasPendingChanges());
    // Sets and removals stay in memory until Commit.
    EXPECT_TRUE(backend.written.empty());

    ASSERT_TRUE(store.Commit());
    ASSERT_EQ(backend.written.size(), 1u);
    // Refers into the vector, so it is good only until another batch is pushed; it is last used
    // before the second Commit.
    const StoreBatch& batch = backend.written[0];
    EXPECT_FALSE(batch.clearAll);
    // One entry per key: the two sets of money end as 12, and nullopt marks a removal.
    std::map<std::string, std::optional<StoreValue>> expected = {
        {"money", StoreValue{12.f}},
        {"name", StoreValue{std::string("x")}},
        {"gone", std::nullopt}};
    EXPECT_EQ(batch.changes, expected);
    EXPECT_FALSE(store.hasPendingChanges());

    // With nothing pending, Commit succeeds without handing the backend an empty batch.
    EXPECT_TRUE(store.Commit());
    EXPECT_EQ(backend.written.size(), 1u);
}

TEST(KeyValueStore, DeleteAllClearsBeforeLaterSets) {
    FakeBackend::State backend;
    backend.initial = {{"old", 1}};
    KeyValueStore store(std::make_unique<FakeBackend>(backend));
    // Still pending when DeleteAll comes, so it must vanish along with the loaded key.
    store.SetInt("before", 1);
    store.DeleteAll();
    store.SetInt("after", 2);
    EXPECT_FALSE(store.HasKey("old"));
    EXPECT_FALSE(store.HasKey("before"));

    ASSERT_TRUE(store.Commit());
    ASSERT_EQ(backend.written.size(), 1u);
    EXPECT_TRUE(backend.written[0].clearAll);
    // Neither "old" nor "before" is listed as a removal, since clearAll covers them. A backend has
    // to clear first and then apply the changes, or "after" would be lost.
    std::map<std::string, std::optional<StoreValue>> expected = {{"after", StoreValue{2}}};
    EXPECT_EQ(backend.written[0].changes, expected);
}

TEST(KeyValueStore, FailedCommitKeepsChangesForTheNext) {
    FakeBackend::State backend;
    KeyValueStore store(std::make_unique<FakeBackend>(backend));
    store.SetInt("a", 1);
    backend.fail = true;
    EXPECT_FALSE(store.Commit());
    // A refused batch stays pending, and memory goes on showing its values.
    EXPECT_TRUE(store.hasPendingChanges());
    EXPECT_EQ(store.GetInt("a"), 1);

    store.SetInt("b", 2);
    backend.fail = false;
    ASSERT_TRUE(store.Commit());
    ASSERT_EQ(backend.written.size(), 1u);
    // The second commit carries the change refused earlier together with the new one, in a single
    // batch.
    std::map<std::string, std::optional<StoreValue>> expected = {{"a", StoreValue{1}},
                                                                 {"b", StoreValue{2}}};
    EXPECT_EQ(backend.written[0].changes, expected);
}

// A key set again and again, as the money is on every credit, with commits, removals and rules
// between its sets: memory reads its last value and each batch carries what was set since the
// batch before.
TEST(KeyValueStore, AKeySetAgainAndAgainLandsItsLastValueInEachBatch) {
    FakeBackend::State backend;
    KeyValueStore store(std::make_unique<FakeBackend>(backend));
    // The rule names the int kind for money, while the steps below store it as a double.
    const StoreKeyRule noMoney[] = {{"money", false, StoreKeyRule::Kind::Int, 100, 200}};
    using Changes = std::map<std::string, std::optional<StoreValue>>;
    struct Step {
        const char* what;
        std::function<void()> act;
        // The value memory must show after the step's act and before its commit.
        double money;  // read back before the commit
        bool clearAll;
        Changes batch;
    };
    // The steps share one store and run in this order. Each ends with a commit that leaves nothing
    // pending, so a batch holds only what its own step did.
    const Step steps[] = {
        {"sets in a row",
         [&] {
             store.SetDouble("money", 1);
             store.SetDouble("money", 2);
         },
         2,
         false,
         {{"money", StoreValue{2.0}}}},
        {"a set after a commit",
         [&] { store.SetDouble("money", 3); },
         3,
         false,
         {{"money", StoreValue{3.0}}}},
        {"a set, a removal and a set",
         [&] {
             // The last set wins over the removal between: the batch says 5, not a removal, and
             // not both.
             store.SetDouble("money", 4);
             store.DeleteKey("money");
             store.SetDouble("money", 5);
         },
         5,
         false,
         {{"money", StoreValue{5.0}}}},
        {"a set, a clear and a set",
         [&] {
             // The clear drops the pending 6 and marks the batch, and the 7 set after it is
             // carried as a change to apply once the backend has cleared.
             store.SetDouble("money", 6);
             store.DeleteAll();
             store.SetDouble("money", 7);
         },
         7,
         true,
         {{"money", StoreValue{7.0}}}},
        {"a set, a rule that drops it and a set",
         [&] {
             // The set after the rules must count as a fresh change, whatever the rules did to the
             // pending 8.
             store.SetDouble("money", 8);
             store.ApplyRules(noMoney, nullptr);
             store.SetDouble("money", 9);
         },
         9,
         false,
         {{"money", StoreValue{9.0}}}},
        {"sets of two keys in turn",
         [&] {
             // Taking turns between two keys would catch a store that mixed up the key set last
             // with the one being set now.
             store.SetDouble("money", 10);
             store.SetInt("level", 1);
             store.SetDouble("money", 11);
             store.SetInt("level", 2);
         },
         11,
         false,
         {{"money", StoreValue{11.0}}, {"level", StoreValue{2}}}},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(store.GetDouble("money"), s.money) << s.what;
        // Counted afresh in each step, as the batches of earlier steps are still in the list; each
        // commit must add exactly one.
        const size_t before = backend.written.size();
        ASSERT_TRUE(store.Commit()) << s.what;
        ASSERT_EQ(backend.written.size(), before + 1) << s.what;
        EXPECT_EQ(backend.written.back().clearAll, s.clearAll) << s.what;
        EXPECT_EQ(backend.written.back().changes, s.batch) << s.what;
    }
}

}  // namespace
}  // namespace sl
