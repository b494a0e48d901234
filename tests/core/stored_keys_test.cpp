// Tests of what each stored key may hold: one table of cases read through the desktop file and
// through the web's text, and a game started on a save with one bad value.
#include "core/stored_keys.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <optional>

#include "core/level_manager.h"
#include "game_fixture.h"
#include "platform/store/local_storage_backend.h"
#include "platform/store/temp_dir.h"
#include "widgets/end_screens.h"

using namespace sltest;

namespace {

struct DomainCase {
    const char* key;
    sl::StoreValue stored;
    std::optional<sl::StoreValue> read;  // nullopt: refused, the reader takes its default
};

const DomainCase kDomainCases[] = {
    {"MoneyTotalIncome", 0.0, 0.0},
    {"MoneyTotalIncome", 1e39, 1e39},
    {"MoneyTotalIncome", 5000, 5000.0},  // an int in a float key is that number
    {"MoneyTotalIncome", -5000.0, std::nullopt},
    {"MoneyTotalIncome", -1e-300, std::nullopt},
    {"MoneyTotalIncome", INFINITY, std::nullopt},
    {"MoneyTotalIncome", NAN, std::nullopt},
    {"MoneyTotalIncome", std::string("34"), std::nullopt},
    {"Price_Add", 0.1, 0.1},
    {"Price_Power", static_cast<double>(FLT_MAX), static_cast<double>(FLT_MAX)},
    {"Price_Income", 0.0, std::nullopt},
    {"Price_Income", 0.09999, std::nullopt},
    {"Price_Add", -100.0, std::nullopt},
    {"Price_Add", 1e39, std::nullopt},  // beyond what a float price holds
    {"Level_Add", kMaxBallsLevel, kMaxBallsLevel},
    {"Level_Add", kMaxBallsLevel + 1, std::nullopt},
    {"Level_Add", -1, std::nullopt},
    {"Level_Add", 3.0, 3},  // a float that holds a whole number in an int key
    {"Level_Add", 3.5, std::nullopt},
    {"Level_Power", kMaxUpgradeLevel, kMaxUpgradeLevel},
    {"Level_Power", INT_MAX, std::nullopt},
    {"Level_Power", -1, std::nullopt},
    {"Level_Income", INT_MAX, std::nullopt},
    {"CurrentLevelIndex", kMaxLevelIndex, kMaxLevelIndex},
    {"CurrentLevelIndex", INT_MAX, std::nullopt},
    {"CurrentLevelIndex", -3, std::nullopt},
    {"BricksShapeIndex", 2, 2},
    {"BricksShapeIndex", -1, std::nullopt},
    {"IsTutorialFinished", 1, 1},
    {"IsTutorialFinished", 2, std::nullopt},
    {"Tutorial", std::string("yes"), std::nullopt},
    {"SettingsSoundOn", 0, 0},
    {"SettingsHapticsOn", 7, std::nullopt},
    {"SomeoneElsesKey", -7, -7},  // keys without a rule are kept as they are
};

std::string Describe(const DomainCase& c) {
    return std::string(c.key) + " = " + sl::DescribeStoreValue(c.stored);
}

// What the store holds for the case's key after the rules, beside an untouched good key.
void ExpectChecked(sl::KeyValueStore& store, const DomainCase& c, const sl::LogCapture& log,
                   int warningsBefore) {
    int warnings = log.Count("save: key \"" + std::string(c.key) + "\"") - warningsBefore;
    EXPECT_EQ(store.GetInt("CurrentLevelIndex_Good", -1), 4) << Describe(c);
    if (!c.read) {
        EXPECT_FALSE(store.HasKey(c.key)) << Describe(c);
        EXPECT_EQ(warnings, 1) << Describe(c);
        return;
    }
    EXPECT_EQ(warnings, 0) << Describe(c);
    if (const int* i = std::get_if<int>(&*c.read)) {
        EXPECT_EQ(store.GetInt(c.key, -99), *i) << Describe(c);
    } else {
        EXPECT_EQ(store.GetDouble(c.key, -99), std::get<double>(*c.read)) << Describe(c);
    }
}

void Put(sl::KeyValueStore& store, const std::string& key, const sl::StoreValue& v) {
    if (const int* i = std::get_if<int>(&v)) store.SetInt(key, *i);
    if (const double* d = std::get_if<double>(&v)) store.SetDouble(key, *d);
    if (const std::string* s = std::get_if<std::string>(&v)) store.SetString(key, *s);
}

}  // namespace

TEST(StoredKeys, EachKeyHoldsOnlyItsDomainInTheDesktopFile) {
    sl::LogCapture log;
    for (const DomainCase& c : kDomainCases) {
        sl::test::TempDir dir;
        const std::string path = dir / "save.db";
        {
            auto store = sl::OpenSqliteStore(path);
            store->SetInt("CurrentLevelIndex_Good", 4);
            Put(*store, c.key, c.stored);
            ASSERT_TRUE(store->Commit());
        }
        int before = log.Count("save: key \"" + std::string(c.key) + "\"");
        auto store = sl::OpenSqliteStore(
            path, [](const std::string&) {}, [](const std::string& l) { sl::Log::Warning(l); });
        CheckStoredValues(*store);
        ExpectChecked(*store, c, log, before);
    }
}

TEST(StoredKeys, EachKeyHoldsOnlyItsDomainInTheWebText) {
    sl::LogCapture log;
    for (const DomainCase& c : kDomainCases) {
        sl::StoreValues values{{"CurrentLevelIndex_Good", 4}, {c.key, c.stored}};
        int before = log.Count("save: key \"" + std::string(c.key) + "\"");
        auto decoded = sl::DecodeStoreValues(sl::EncodeStoreValues(values),
                                             [](const std::string& l) { sl::Log::Warning(l); });
        ASSERT_TRUE(decoded) << Describe(c);
        sl::KeyValueStore store;
        for (const auto& [key, v] : *decoded)
            Put(store, key, v);
        CheckStoredValues(store);
        ExpectChecked(store, c, log, before);
    }
}

TEST(StoredKeys, WarningNamesTheKeyAndTheValueOnOneLine) {
    sl::LogCapture log;
    sl::KeyValueStore store;
    store.SetDouble("Price_Add", -0.5);
    store.SetInt("Level_Power", INT_MAX);
    CheckStoredValues(store);
    EXPECT_TRUE(log.Contains("save: key \"Price_Add\" holds -0.5, but it is outside [0.1"));
    EXPECT_TRUE(log.Contains("save: key \"Level_Power\" holds 2147483647, but it is outside"));
    for (const sl::LogLine& line : log.lines)
        EXPECT_EQ(line.text.find('\n'), std::string::npos);
}

class StoredKeysGameTest : public GameSceneTest {};

TEST_F(StoredKeysGameTest, OneBadValueCostsOnlyItsKeyAndTheGamePlaysOn) {
    struct Case {
        const char* key;
        sl::StoreValue bad;
    };
    for (const Case& c :
         {Case{"Price_Add", 0.0}, Case{"Price_Add", 1e-50}, Case{"MoneyTotalIncome", NAN},
          Case{"MoneyTotalIncome", -5000.0}, Case{"Level_Power", -3}, Case{"Level_Add", -1}}) {
        FreshStart(TestLevel({RowShape("Row", 8, 4)}, 100), [&](sl::KeyValueStore& save) {
            save.SetDouble("MoneyTotalIncome", 500);
            save.SetInt("Level_Power", 2);
            save.SetInt("Level_Add", 1);
            Put(save, c.key, c.bad);
        });
        Frames(2);
        std::string row = std::string(c.key) + " = " + sl::DescribeStoreValue(c.bad);
        bool money = std::string(c.key) == "MoneyTotalIncome";
        EXPECT_EQ(gc().MoneyTotalIncome, money ? 34 : 500) << row;
        EXPECT_EQ(addTrack().GetPrice(), 100) << row;
        EXPECT_EQ(powerTrack().GetLevel(), std::string(c.key) == "Level_Power" ? 0 : 2) << row;
        EXPECT_EQ(addTrack().GetLevel(), std::string(c.key) == "Level_Add" ? 0 : 1) << row;
        EXPECT_TRUE(logged.Contains("save: key \"" + std::string(c.key) + "\"")) << row;
    }
}

// Under the sanitizer build this is the check that no sum or product made from a stored or
// bought level leaves its type: every key at its cap, a few seconds of play, then every
// purchase and a continue once more at the cap.
TEST_F(StoredKeysGameTest, AGameWithEveryKeyAtItsCapStaysInsideItsTypes) {
    FreshStart(TestLevel({RowShape("A", 8, 4), RowShape("B", 8, 4)}, 100),
               [](sl::KeyValueStore& save) {
                   save.SetDouble("MoneyTotalIncome", DBL_MAX);
                   for (const char* track : {"Add", "Power", "Income"}) {
                       save.SetDouble(std::string("Price_") + track, FLT_MAX);
                   }
                   save.SetInt("Level_Add", kMaxBallsLevel);
                   save.SetInt("Level_Power", kMaxUpgradeLevel);
                   save.SetInt("Level_Income", kMaxUpgradeLevel);
                   save.SetInt("CurrentLevelIndex", kMaxLevelIndex);
                   save.SetInt("BricksShapeIndex", 1);
                   save.SetInt("IsTutorialFinished", 1);
               });
    EXPECT_FALSE(logged.Contains("save: key")) << "every cap is inside its domain";
    RunSeconds(3);
    // The fleet releases one ball per 0.12 s, not all 100,000 at once.
    EXPECT_GT(BallsInPlay().size(), 5u);
    EXPECT_LT(BallsInPlay().size(), 40u);
    EXPECT_GT(gc().CollectedMoney, 0);
    EXPECT_EQ(gc().MoneyTotalIncome, DBL_MAX);

    gc().AddNewBall();
    addTrack().Upgrade();
    powerTrack().Upgrade();
    gc().UpgradePower();
    gc().UpgradeIncome();
    RunSeconds(1);
    EXPECT_EQ(addTrack().GetLevel(), kMaxBallsLevel);
    EXPECT_EQ(powerTrack().GetLevel(), kMaxUpgradeLevel);
    EXPECT_EQ(incomeTrack().GetLevel(), kMaxUpgradeLevel);
    EXPECT_EQ(incomeTrack().GetPrice(), FLT_MAX);
    canvas().m_GameWinUI->GetComponent<GameWinUi>()->OnContinueButton();
    Frames(2);
    EXPECT_EQ(LevelManager::Instance->CurrentLevelIndex(), kMaxLevelIndex);

    // What was written reads back whole: nothing of the save fell outside its domain.
    sl::LogCapture reread;
    CheckStoredValues(engine.store());
    EXPECT_FALSE(reread.Contains("save: key"));
    EXPECT_EQ(engine.store().GetInt("Level_Power"), kMaxUpgradeLevel);
}
