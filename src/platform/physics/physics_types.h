// Plain value types shared by the collision world and its users: contact point, body id. The
// vectors are the scene's own (scene/math.h); the world works in its x-z plane.
#pragma once

#include <cstdint>

#include "platform/scene/math.h"

namespace sl {

// Where a sphere touches a box.
struct BoxContact {
    Vec3 point;   // on the box surface, at the sphere centre's height
    Vec3 normal;  // unit, from the box towards the sphere centre, y = 0
};

// A body of the collision world. Packs kind, slot generation and slot index; 0 is never handed out,
// so a default-initialised id is always invalid.
using BodyId = uint32_t;
inline constexpr BodyId kInvalidBodyId = 0;

}  // namespace sl
