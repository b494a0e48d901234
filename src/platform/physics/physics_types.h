// Plain value types shared by the collision world and its users: vector, contact point, body id.
// No behaviour lives here; the engine math type can later be aliased in place of Vec3f.
#pragma once

#include <cstdint>

namespace sl {

struct Vec3f {
    float x;
    float y;
    float z;
};

struct BoxContact {
    Vec3f point;   // on the box surface, at the sphere centre's height
    Vec3f normal;  // unit, from the box towards the sphere centre, y = 0
};

// Packs kind, slot generation and slot index; 0 is never handed out, so a default-initialised
// id is always invalid.
using BodyId = uint32_t;
inline constexpr BodyId kInvalidBodyId = 0;

}  // namespace sl
