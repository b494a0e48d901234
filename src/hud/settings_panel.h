// The settings: a gear button that opens a panel with a sound switch, a haptics switch and a
// pause. The switches are stored (see core/player_settings.h); the pause holds game time.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

class SettingsPanel : public sl::Component {
  public:
    sl::Ref<sl::RectTransform> GearButton;
    // The panel with its dimmed backdrop over the whole canvas; switched off while closed.
    sl::Ref<sl::GameObject> Panel;
    sl::Ref<sl::Text> SoundText, HapticsText, PauseText;
    bool OpenAtStart = false;

    void Open();
    void Close();
    bool IsOpen() const;
    void ToggleSound();
    void ToggleHaptics();
    void TogglePause();
    // True when a press at this screen point is meant for the settings: on the gear, or
    // anywhere while the panel covers the screen.
    bool IsOver(sl::Vec2 screenPixels) const;

    void Start() override;
    void OnDestroy() override;

  private:
    void Refresh();
};
