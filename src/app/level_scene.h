// Builds a playable scene from a level file: camera, walls, the controllers with their tracks,
// the ball fleet, the brick shapes, the heads-up display, sound and the start-up services.
#pragma once

#include <vector>

#include "app/level_file.h"
#include "platform/audio/audio_clip.h"
#include "platform/engine/engine.h"

// The field: x from -4.5 to 4.5, z from -8 (the player's side) to 8; y is up.
constexpr float kFieldHalfWidth = 4.5f;
constexpr float kFieldHalfDepth = 8.0f;

// How the command line asks every scene to start.
struct SceneOptions {
    bool autoplay = false;
    bool openSettings = false;  // the settings panel starts open
};

// The clips the game plays; made once per run and shared by every scene.
struct GameClips {
    sl::AudioClipRef hit, brickBreak, newBall, click;
};

// The sounds of the game, synthesized at start-up.
GameClips MakeGameClips();

// `levelNumber` is the level's place in the scene list, from 1: the level its hit points are for.
void BuildLevelScene(sl::Scene& scene, const LevelData& level, const GameClips& clips,
                     const SceneOptions& options, int levelNumber = 1);

// One scene list entry per level, in build-index order.
std::vector<sl::SceneEntry> MakeSceneList(const std::vector<LevelData>& levels,
                                          const GameClips& clips, const SceneOptions& options);
