// The number card.
#include "widgets/number_card_ui.h"

#include "hud/main_canvas.h"
#include "platform/scene/game_object.h"
#include "playfield/audio_manager.h"

// Fills a card from a record, plays its appearance sound and closes it. Each widget is checked on
// its own, so a card without one still shows the rest.
void NumberCardUI::UpdateUI(const FNumberUIDatas& Datas) {
    if (sl::Image* image = NumberImageComp.Get()) image->sprite = Datas.NumberImage;
    if (sl::Text* health = NumberHealthText.Get()) health->text = std::to_string(Datas.HealthPower);
    if (sl::Text* attack = NumberAttackText.Get()) attack->text = std::to_string(Datas.AttackPower);
}

void NumberCardUI::PlayApparitionSFX() {
    // With no sound player the card simply appears silently.
    if (AudioManager* audio = AudioManager::Instance.Get()) {
        audio->Play2DSound(SFX_Show, 1, 1, false);
    }
}

void NumberCardUI::CloseUI() {
    if (MainCanvas* canvas = MainCanvas::Instance()) canvas->PlayClickSFX();
    gameObject().SetActive(false);
}
