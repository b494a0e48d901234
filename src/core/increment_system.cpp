// Upgrade track state and persistence.
#include "core/increment_system.h"

#include <algorithm>
#include <cfloat>

#include "core/stored_keys.h"

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/store/key_value_store.h"

void IncrementSystem::Upgrade() {
    // Both stay inside what the save reads back: a price past float's range and a level past
    // the track's cap would be refused at the next start and cost the player the track.
    Price = std::min(Price * Multiplier, FLT_MAX);
    Level = std::min(Level, StoredLevelCap(LevelKey()) - 1) + 1;
    Notify();
    sl::KeyValueStore& store = engine().store();
    store.SetFloat(PriceKey(), Price);
    store.SetInt(LevelKey(), Level);
}

void IncrementSystem::SetIsUpgradable(bool Value) {
    bIsUpgradable = Value;
    Notify();
}

void IncrementSystem::Awake() {
    sl::KeyValueStore& store = engine().store();
    if (store.HasKey(PriceKey())) Price = store.GetFloat(PriceKey(), Price);
    if (store.HasKey(LevelKey())) Level = store.GetInt(LevelKey(), Level);
}
