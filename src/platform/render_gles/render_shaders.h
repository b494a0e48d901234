// GLSL ES 1.00 sources of the renderer's three programs: blocks (with their shadows and the
// floor), balls, and the overlay (sprites, distance-field text, particles). WebGL 1 compatible.
#pragma once

namespace sl::shaders {

extern const char* const kBlockVertex;
extern const char* const kBlockFragment;
extern const char* const kBallVertex;
extern const char* const kBallFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace sl::shaders
