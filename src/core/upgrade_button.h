// The upgrade buttons: each shows its track's level and price and is usable only when the
// player can pay; and a simpler purchase button with a press animation.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "core/increment_system.h"
#include "platform/scene/material.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

// One upgrade track's button: level and price texts kept up to date, and usable (undimmed) only
// while the money covers the price.
class UpgradeButton : public sl::Component {
  public:
    sl::Ref<sl::Text> LevelText;
    sl::Ref<sl::Text> PriceText;
    sl::Material* BtnMaterial = nullptr;  // owned by the button's image
    sl::Ref<sl::Button> ButtonComp;

    void SetIncrementSystem(IncrementSystem* Value);
    IncrementSystem* GetIncrementSystem() const { return IncrementSystemRef.Get(); }
    sl::Button* GetButtonComp() const { return ButtonComp.Get(); }
    void UpdateButton();
    void UpdateState();
    void BumpAnim();

    void Awake() override;
    void Start() override;

  private:
    // Usable state and look from the track, its handle already read.
    void ShowState(const IncrementSystem& track);
    sl::Ref<IncrementSystem> IncrementSystemRef;
    int callbackId_ = 0;
    // What the texts were last set from and to: every change of money reaches every button,
    // while its level and price change only with a purchase.
    int shownLevel_ = 0;
    float shownPrice_ = 0;
    std::string levelShown_, priceShown_;
    // The look's material version and factor as last checked; none yet.
    uint64_t lookVersion_ = 0;
    float lookFactor_ = std::numeric_limits<float>::quiet_NaN();
};

// A button that bounces when pressed and can be switched usable or dimmed by its caller.
class PurchaseButton : public sl::Component {
  public:
    sl::Ref<sl::Text> PriceText;
    sl::Ref<sl::RectTransform> ButtonRectComp;
    sl::Ref<sl::Image> BtnImage;

    sl::Button* GetButtonsComp() const;
    void SetInteractible(bool Value);

    void Awake() override;
    void Start() override;
};
