// The game's look as the renderer takes it: its sprites, the crack strip on every brick's face
// and the brick palette. The hosts pass it to the renderer they start.
#pragma once

#include "platform/render/render_art.h"

sl::RenderArt MakeGameArt();
