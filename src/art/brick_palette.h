// The colour of a brick that its shape gives no colour of its own: a candy gradient down the
// screen, handed to the renderer as its box palette.
#pragma once

#include "platform/scene/math.h"

// `viewportY` is the height of the brick's centre on the screen, 0 at the bottom and 1 at the
// top; `center` its centre in the world, which varies the colour a little from brick to brick.
sl::Color BrickPaletteAt(float viewportY, sl::Vec3 center);
