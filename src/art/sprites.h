// The sprites the game's canvases and effects name ("rounded", "panel", "coin", "hand", ...),
// handed to the renderer's sprite atlas in the order they are painted.
#pragma once

#include <vector>

#include "platform/render/render_art.h"

std::vector<sl::SpriteRecipe> GameSprites();
