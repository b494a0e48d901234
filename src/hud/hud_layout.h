// The heads-up display of a level scene, built panel by panel under one canvas: the top bar, the
// upgrade buttons, the notices, the tutorial hand, the joystick, the settings, the end screens
// and the templates the canvas copies while the game runs.
#pragma once

#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/scene/math.h"
#include "platform/scene/scene.h"

class MainCanvas;

// The HUD's palette, shared with the world's money effects: navy panels, light text, gold money.
namespace hud {
constexpr sl::Color kPanel{0.11f, 0.13f, 0.27f, 0.92f};
constexpr sl::Color kGold{1.0f, 0.80f, 0.25f, 1};
constexpr sl::Color kTextLight{0.95f, 0.96f, 1.0f, 1};
constexpr sl::Color kTextDim{0.70f, 0.74f, 0.90f, 1};
}  // namespace hud

// What the HUD takes from the level and the run.
struct HudSetup {
    std::string levelName;      // shown by the banner at the level's start
    sl::AudioClipRef click;     // the canvas's click sound
    bool openSettings = false;  // the settings panel starts open
};

// Creates the canvas object with every panel under it and returns its MainCanvas, wired to
// them. The pointer image is left to the caller.
MainCanvas* BuildHud(sl::Scene& scene, const HudSetup& setup);
