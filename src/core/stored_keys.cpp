// The domain of every stored key, and the check of an opened save against it.
#include "core/stored_keys.h"

#include <cfloat>

#include "core/player_settings.h"
#include "platform/scene/log.h"

namespace {

using Kind = sl::StoreKeyRule::Kind;

constexpr sl::StoreKeyRule kRules[] = {
    {"MoneyTotalIncome", false, Kind::Float, 0, DBL_MAX},
    // Prices are kept in single precision in play.
    {"Price_", true, Kind::Float, kMinPrice, FLT_MAX},
    {"Level_Add", false, Kind::Int, 0, kMaxBallsLevel},
    {"Level_", true, Kind::Int, 0, kMaxUpgradeLevel},
    {"CurrentLevelIndex", false, Kind::Int, 0, kMaxLevelIndex},
    {"BricksShapeIndex", false, Kind::Int, 0, kMaxShapeIndex},
    {"IsTutorialFinished", false, Kind::Int, 0, 1},
    {"Tutorial", false, Kind::Int, 0, 1},
    {kSoundOnKey, false, Kind::Int, 0, 1},
    {kHapticsOnKey, false, Kind::Int, 0, 1},
};

}  // namespace

std::span<const sl::StoreKeyRule> StoredKeyRules() {
    return kRules;
}

int StoredLevelCap(std::string_view levelKey) {
    const sl::StoreKeyRule* rule = sl::FindStoreKeyRule(kRules, levelKey);
    return rule ? static_cast<int>(rule->max) : kMaxUpgradeLevel;
}

void CheckStoredValues(sl::KeyValueStore& store) {
    store.ApplyRules(kRules, [](const std::string& line) { sl::Log::Warning(line); });
}
