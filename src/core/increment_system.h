// An upgrade track: price, multiplier and level of one upgrade, stored under the track's
// object name ("Price_Add", "Level_Add", ...), and the callback its button listens to.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/event.h"
#include "platform/scene/game_object.h"

class IncrementSystem : public sl::Component {
  public:
    float Price = 100;
    float Multiplier = 1.12f;
    int MaxLevel = -1;
    sl::Event<> OnChangedCallback;

    // One purchase: price times the multiplier, one level more, callback, then both keys saved.
    void Upgrade();
    float GetPrice() const { return Price; }
    int GetLevel() const { return Level; }
    bool GetIsUpgradable() const { return bIsUpgradable; }
    int GetSafeLevel() const { return Level < MaxLevel ? Level : MaxLevel; }
    void SetIsUpgradable(bool Value);
    // Every credit calls it on each track, which only tells the listeners.
    void OnIncomeChanged() { Notify(); }

    std::string PriceKey() const { return "Price_" + gameObject().name(); }
    std::string LevelKey() const { return "Level_" + gameObject().name(); }

    // Loads the stored price and level; a missing key keeps the scene's value.
    void Awake() override;

  private:
    // Every credit reaches it: the listeners are called without counting them first, which
    // with none calls nothing all the same.
    void Notify() { OnChangedCallback.Invoke(); }
    int Level = 0;
    bool bIsUpgradable = true;
};
