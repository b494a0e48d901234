// NumberCardUI: a card with a picture, a health and an attack value, an appearance sound and a
// close that clicks; and FNumberUIDatas, the record a card is filled from.
// Reaches up to hud/ and playfield/: the game's card closes with the main canvas's click sound
// and plays its own sound through the play field's sound player.
#pragma once

#include <string>
#include <utility>

#include "platform/audio/audio_clip.h"
#include "platform/scene/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

// What one card shows. The picture is a sprite name the renderer knows.
struct FNumberUIDatas {
    FNumberUIDatas(std::string Image, int PowerValue, int AttackValue)
        : NumberImage(std::move(Image)), HealthPower(PowerValue), AttackPower(AttackValue) {}

    std::string NumberImage;
    int HealthPower;
    int AttackPower;
};

// Who shows a card, and when its sound plays, is up to the caller.
class NumberCardUI : public sl::Component {
  public:
    sl::Ref<sl::Image> NumberImageComp;
    sl::Ref<sl::Text> NumberHealthText;
    sl::Ref<sl::Text> NumberAttackText;
    sl::AudioClipRef SFX_Show;

    void UpdateUI(const FNumberUIDatas& Datas);
    // Through the sound player, so it is silent while sound effects are off.
    void PlayApparitionSFX();
    // The HUD plays the click, so the sound outlives the card, which switches off at once.
    void CloseUI();
};
