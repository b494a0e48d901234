// Upgrade and purchase buttons.
#include "core/upgrade_button.h"

#include <cmath>

#include "core/game_controller.h"
#include "core/shown_text.h"
#include "hud/main_canvas.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tweens.h"

void UpgradeButton::Awake() {
    ButtonComp = gameObject().GetComponent<sl::Button>();
}

void UpgradeButton::Start() {
    if (ButtonComp) ButtonComp->onClick.AddListener([this] { UpdateButton(); });
}

void UpgradeButton::SetIncrementSystem(IncrementSystem* Value) {
    if (IncrementSystem* old = IncrementSystemRef.Get()) {
        old->OnChangedCallback.RemoveListener(callbackId_);
    }
    IncrementSystemRef = Value;
    if (Value) {
        sl::Ref<UpgradeButton> self(this);
        callbackId_ = Value->OnChangedCallback.AddListener([self] {
            if (UpgradeButton* button = self.Get()) button->UpdateButton();
        });
    }
    UpdateButton();
}

void UpgradeButton::UpdateButton() {
    IncrementSystem* track = IncrementSystemRef.Get();
    if (!track) return;
    // Every credit refreshes every button, and between purchases only the money moves: a text
    // still showing what it was last set to for the same level or price is left as it is; one
    // written by anyone else is set again.
    if (sl::Text* t = LevelText.Get()) {
        const int level = track->GetLevel();
        if (levelShown_.empty() || level != shownLevel_ || !StillShows(t->text, levelShown_)) {
            shownLevel_ = level;
            levelShown_ = "LVL " + std::to_string(level);
            t->text = levelShown_;
        }
    }
    if (sl::Text* t = PriceText.Get()) {
        const float price = track->GetPrice();
        if (priceShown_.empty() || price != shownPrice_ || !StillShows(t->text, priceShown_)) {
            shownPrice_ = price;
            priceShown_ = MainCanvas::Instance()->GetFormatedPriceText(price);
            t->text = priceShown_;
        }
    }
    ShowState(*track);
}

void UpgradeButton::UpdateState() {
    if (IncrementSystem* track = IncrementSystemRef.Get()) ShowState(*track);
}

void UpgradeButton::ShowState(const IncrementSystem& track) {
    sl::Button* button = ButtonComp.Get();
    if (!button) return;
    const bool usable =
        track.GetPrice() <= GameController::Instance()->MoneyTotalIncome && track.GetIsUpgradable();
    // Most credits leave it as usable as it was: the switch is told only of a change.
    if (button->enabled() != usable) button->SetEnabled(usable);
    // Written only when the material holds anything else: a write gives the material a new
    // version, which makes whoever keeps its look read it again, and most credits leave every
    // button as usable as it was. Since every write to a material changes its version, one still
    // at the version seen last holds the factor checked then and need not be read again.
    if (BtnMaterial) {
        const float factor = button->enabled() ? 0.f : 1.f;
        if (BtnMaterial->version() != lookVersion_ || factor != lookFactor_) {
            const float held = BtnMaterial->GetFloat(sl::prop::kFactor, std::nanf(""));
            if (sl::FloatBits(held) != sl::FloatBits(factor))
                BtnMaterial->SetFloat(sl::prop::kFactor, factor);
            lookVersion_ = BtnMaterial->version();
            lookFactor_ = factor;
        }
    }
}

void UpgradeButton::BumpAnim() {
    sl::Transform* t = &transform();
    sl::TweenLocalScale(*t, {1.12f, 1.12f, 1.12f}, 0.1f)
        .SetEase(sl::Ease::OutCubic)
        .OnComplete([t, alive = gameObject().AliveToken()] {
            if (alive.expired()) return;
            sl::TweenLocalScale(*t, {1, 1, 1}, 0.1f).SetEase(sl::Ease::InCubic);
        });
}

void PurchaseButton::Awake() {
    BtnImage = gameObject().GetComponent<sl::Image>();
}

void PurchaseButton::Start() {
    ButtonRectComp = gameObject().GetComponent<sl::RectTransform>();
    if (sl::Button* b = GetButtonsComp()) {
        sl::Ref<PurchaseButton> self(this);
        b->onClick.AddListener([self] {
            if (!self || !self->ButtonRectComp) return;
            sl::Transform* t = &self->transform();
            sl::TweenLocalScale(*t, {0.8f, 0.8f, 0.8f}, 0.1f)
                .SetEase(sl::Ease::OutBounce)
                .OnComplete([t, alive = self->gameObject().AliveToken()] {
                    if (alive.expired()) return;
                    sl::TweenLocalScale(*t, {1, 1, 1}, 0.1f).SetEase(sl::Ease::OutBounce);
                });
        });
    }
}

sl::Button* PurchaseButton::GetButtonsComp() const {
    return gameObject().GetComponent<sl::Button>();
}

void PurchaseButton::SetInteractible(bool Value) {
    if (sl::Button* b = GetButtonsComp()) b->interactable = Value;
    if (BtnImage) BtnImage->material().SetFloat(sl::prop::kFactor, Value ? 0.f : 1.f);
}
