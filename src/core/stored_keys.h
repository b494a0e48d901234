// What each key the game keeps in the save may hold, in one table, and the check that holds a
// freshly opened save to it. The caps keep every sum and product made from a stored or bought
// level inside its type.
#pragma once

#include <span>
#include <string_view>

#include "platform/store/key_value_store.h"

// The most balls the fleet is built for; "Level_Add" counts balls.
inline constexpr int kMaxBallsLevel = 100000;
// The Power and Income tracks: their prices pass float's range near level 800, so no play gets
// here, and a level this high still leaves damage (level + 1) and income (levels * 0.2 + 1)
// far inside their types.
inline constexpr int kMaxUpgradeLevel = 1000000;
// One level per win; continuing adds one, which must still fit.
inline constexpr int kMaxLevelIndex = 1000000;
// Shape indices count shapes within one level, which level files keep far below this.
inline constexpr int kMaxShapeIndex = 100000;
// The smallest price a button's one decimal shows.
inline constexpr double kMinPrice = 0.1;

std::span<const sl::StoreKeyRule> StoredKeyRules();

// The highest level the track stored under `levelKey` ("Level_Add", ...) may reach.
int StoredLevelCap(std::string_view levelKey);

// Drops every value of `store` that its rule refuses, with one warning line each, so the
// reader takes its default. Run once on the save as it is opened.
void CheckStoredValues(sl::KeyValueStore& store);
