// GLSL ES 1.00 sources of the renderer's programs: boxes (with their shadows and the floor),
// spheres (from vertices or from one record per quad), and the overlay (sprites, distance-field
// text, particles). WebGL 1 compatible.
#pragma once

namespace sl::shaders {

extern const char* const kBoxVertex;
extern const char* const kBoxFragment;
extern const char* const kSphereVertex;
extern const char* const kSphereInstancedVertex;
extern const char* const kSphereFragment;
extern const char* const kOverlayVertex;
extern const char* const kOverlayFragment;

}  // namespace sl::shaders
