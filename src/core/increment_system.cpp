// Upgrade track state and persistence.
#include "core/increment_system.h"

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/store/key_value_store.h"

void IncrementSystem::Upgrade() {
    Price = Price * Multiplier;
    Level = Level + 1;
    Notify();
    sl::KeyValueStore& store = engine().store();
    store.SetFloat(PriceKey(), Price);
    store.SetInt(LevelKey(), Level);
}

void IncrementSystem::SetIsUpgradable(bool Value) {
    bIsUpgradable = Value;
    Notify();
}

void IncrementSystem::OnIncomeChanged() {
    Notify();
}

void IncrementSystem::Awake() {
    sl::KeyValueStore& store = engine().store();
    if (store.HasKey(PriceKey())) Price = store.GetFloat(PriceKey(), Price);
    if (store.HasKey(LevelKey())) Level = store.GetInt(LevelKey(), Level);
}
