// BoxFootprint: a box's x-z rectangle and the exact sphere-versus-rectangle test and contact.
// Holds no broad phase and no contact bookkeeping.
#pragma once

#include <algorithm>

#include "platform/physics/physics_types.h"

namespace sl {

struct BoxFootprint {
    float minX;
    float minZ;
    float maxX;
    float maxZ;
};

// Negative half extents are taken by magnitude so min <= max always holds.
BoxFootprint FootprintOf(Vec3 center, Vec3 halfExtents);

// Touching means distance <= radius, so a sphere exactly tangent to a face counts. Inline because
// it runs once per broad-phase candidate; NaN input compares false and never touches.
inline bool SphereTouchesBox(const BoxFootprint& box, float x, float z, float radius) {
    const float dx = x - std::min(std::max(x, box.minX), box.maxX);
    const float dz = z - std::min(std::max(z, box.minZ), box.maxZ);
    return dx * dx + dz * dz <= radius * radius;
}

// Nearest point on the rectangle and the normal from it towards the centre. A centre inside (or
// on the edge of) the rectangle is pushed out through the face of least penetration; ties go to
// -x, +x, -z, +z in that order.
BoxContact SphereBoxContact(const BoxFootprint& box, Vec3 center);

}  // namespace sl
