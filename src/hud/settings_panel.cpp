// Opening and closing the settings, and the three switches.
#include "hud/settings_panel.h"

#include "core/player_settings.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "playfield/audio_manager.h"

void SettingsPanel::Start() {
    if (Panel) Panel->SetActive(OpenAtStart);
    // A new scene is a new start of play.
    engine().time().SetPaused(false);
    // Comes after the unpause, so the pause label starts out as PAUSE.
    Refresh();
}

void SettingsPanel::OnDestroy() {
    // A paused game that leaves its scene must not hold the next one still.
    engine().time().SetPaused(false);
}

void SettingsPanel::Open() {
    if (Panel) Panel->SetActive(true);
    // Reread because the pause or a switch may have changed while the panel was closed.
    Refresh();
}

// Leaves the clock alone: a game paused in the panel stays paused once it closes.
void SettingsPanel::Close() {
    if (Panel) Panel->SetActive(false);
}

bool SettingsPanel::IsOpen() const {
    // An active panel under an inactive parent still counts as closed.
    return Panel && Panel->activeInHierarchy();
}

void SettingsPanel::ToggleSound() {
    sl::KeyValueStore& store = engine().store();
    const bool on = !IsSoundOn(store);
    store.SetInt(kSoundOnKey, on ? 1 : 0);
    // The choice is stored by now, so the switch flips even with no audio manager present.
    if (AudioManager* audio = AudioManager::Instance.Get()) audio->SetSoundState(on);
    Refresh();
}

void SettingsPanel::ToggleHaptics() {
    sl::KeyValueStore& store = engine().store();
    store.SetInt(kHapticsOnKey, IsHapticsOn(store) ? 0 : 1);
    Refresh();
}

void SettingsPanel::TogglePause() {
    engine().time().SetPaused(!engine().time().paused());
    Refresh();
}

// With the panel closed, an unset or hidden gear claims no press; otherwise the pixels become
// canvas units before the hit test.
bool SettingsPanel::IsOver(sl::Vec2 screenPixels) const {
    if (IsOpen()) return true;
    sl::RectTransform* gear = GearButton.Get();
    if (!gear || !gear->gameObject().activeInHierarchy()) return false;
    sl::Canvas* canvas = gear->canvas();
    return canvas && gear->ContainsCanvasPoint(canvas->ScreenToCanvas(screenPixels));
}

// Reads the store and the clock directly, so each toggle changes those before calling it.
void SettingsPanel::Refresh() {
    const sl::KeyValueStore& store = engine().store();
    if (SoundText) SoundText->text = IsSoundOn(store) ? "SOUND: ON" : "SOUND: OFF";
    if (HapticsText) HapticsText->text = IsHapticsOn(store) ? "VIBRATION: ON" : "VIBRATION: OFF";
    if (PauseText) PauseText->text = engine().time().paused() ? "RESUME" : "PAUSE";
}
