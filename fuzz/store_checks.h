// The promises both save readers keep, checked by the fuzz targets: one line per problem, and
// every value the game reads within its key's domain.
#pragma once

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/stored_keys.h"
#include "platform/store/key_value_store.h"

namespace fuzzcheck {

// Names the broken promise before the abort, so a crash report says which one failed.
#define FUZZ_REQUIRE(ok)                                                                    \
    do {                                                                                    \
        if (!(ok)) {                                                                        \
            std::fprintf(stderr, "broken promise at %s:%d: %s\n", __FILE__, __LINE__, #ok); \
            std::abort();                                                                   \
        }                                                                                   \
    } while (0)

// Fails on a line feed or carriage return anywhere in the line, a trailing one included, and on
// 1000 bytes or more.
inline void RequireOneLine(const std::string& line) {
    FUZZ_REQUIRE(line.find('\n') == std::string::npos && line.find('\r') == std::string::npos);
    FUZZ_REQUIRE(line.size() < 1000);
}

// Picks the setter by the alternative the value holds: get_if gives null for the others, so at
// most one of the three calls writes.
inline void Put(sl::KeyValueStore& store, const std::string& key, const sl::StoreValue& v) {
    if (const int* i = std::get_if<int>(&v)) store.SetInt(key, *i);
    if (const double* d = std::get_if<double>(&v)) store.SetDouble(key, *d);
    if (const std::string* s = std::get_if<std::string>(&v)) store.SetString(key, *s);
}

// Each name here must have a rule in StoredKeyRules, or RequireGameKeysWithinDomains aborts
// whether or not the store holds the key.
inline const char* const kGameKeys[] = {
    "MoneyTotalIncome",  "Price_Add",          "Price_Power",  "Price_Income",
    "Level_Add",         "Level_Power",        "Level_Income", "CurrentLevelIndex",
    "BricksShapeIndex",  "IsTutorialFinished", "Tutorial",     "SettingsSoundOn",
    "SettingsHapticsOn",
};

inline void RequireGameKeysWithinDomains(const sl::KeyValueStore& store);

// Every key with a rule reads, as its kind, a value within the rule's bounds.
template <typename Values>
void RequireWithinDomains(const sl::KeyValueStore& store, const Values& values) {
    // Only the keys of the given values are used. What gets checked is read back from the store,
    // since that is what remains after the rules have been applied.
    for (const auto& [key, v] : values) {
        const sl::StoreKeyRule* rule = sl::FindStoreKeyRule(StoredKeyRules(), key);
        // A key with no rule has no bounds to keep, and a key the store does not hold has nothing
        // to read.
        if (!rule || !store.HasKey(key)) continue;
        if (rule->kind == sl::StoreKeyRule::Kind::Int) {
            // INT_MIN is the fallback, so getting it back counts as a failed read even if the
            // rule's range were to include it.
            int i = store.GetInt(key, INT_MIN);
            FUZZ_REQUIRE(i != INT_MIN && i >= rule->min && i <= rule->max);
        } else if (rule->kind == sl::StoreKeyRule::Kind::Float) {
            // NAN plays the same part for doubles: the finite test turns the fallback into a
            // failure.
            double d = store.GetDouble(key, NAN);
            FUZZ_REQUIRE(std::isfinite(d) && d >= rule->min && d <= rule->max);
        }
    }
}

// Walks the fixed list of game keys instead of the input's own, so a missing rule is a failure
// here, not a reason to skip. A key absent from the store still passes.
inline void RequireGameKeysWithinDomains(const sl::KeyValueStore& store) {
    for (const char* key : kGameKeys) {
        const sl::StoreKeyRule* rule = sl::FindStoreKeyRule(StoredKeyRules(), key);
        FUZZ_REQUIRE(rule != nullptr);
        if (!store.HasKey(key)) continue;
        if (rule->kind == sl::StoreKeyRule::Kind::Int) {
            int i = store.GetInt(key, INT_MIN);
            FUZZ_REQUIRE(i != INT_MIN && i >= rule->min && i <= rule->max);
        } else {
            // Every kind other than Int is read as a double here, so a listed key must be numeric.
            double d = store.GetDouble(key, NAN);
            FUZZ_REQUIRE(std::isfinite(d) && d >= rule->min && d <= rule->max);
        }
    }
}

}  // namespace fuzzcheck
