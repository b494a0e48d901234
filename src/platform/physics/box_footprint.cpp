// Exact sphere-versus-rectangle contact geometry in the x-z plane.
// The touch test itself is inline in the header; only the rarer contact construction is here.
#include "platform/physics/box_footprint.h"

#include <cmath>

namespace sl {

BoxFootprint FootprintOf(Vec3 center, Vec3 halfExtents) {
    const float hx = std::fabs(halfExtents.x);
    const float hz = std::fabs(halfExtents.z);
    return {center.x - hx, center.z - hz, center.x + hx, center.z + hz};
}

BoxContact SphereBoxContact(const BoxFootprint& box, Vec3 center) {
    const float px = std::min(std::max(center.x, box.minX), box.maxX);
    const float pz = std::min(std::max(center.z, box.minZ), box.maxZ);
    const float dx = center.x - px;
    const float dz = center.z - pz;
    if (dx != 0.0f || dz != 0.0f) {
        // Normalise in double: a float square of a tiny offset can underflow to zero.
        const double len = std::sqrt(double(dx) * dx + double(dz) * dz);
        return {{px, center.y, pz}, {float(dx / len), 0.0f, float(dz / len)}};
    }

    const float toMinX = center.x - box.minX;
    const float toMaxX = box.maxX - center.x;
    const float toMinZ = center.z - box.minZ;
    const float toMaxZ = box.maxZ - center.z;
    const float least = std::min(std::min(toMinX, toMaxX), std::min(toMinZ, toMaxZ));
    if (toMinX == least) return {{box.minX, center.y, center.z}, {-1.0f, 0.0f, 0.0f}};
    if (toMaxX == least) return {{box.maxX, center.y, center.z}, {1.0f, 0.0f, 0.0f}};
    if (toMinZ == least) return {{center.x, center.y, box.minZ}, {0.0f, 0.0f, -1.0f}};
    return {{center.x, center.y, box.maxZ}, {0.0f, 0.0f, 1.0f}};
}

}  // namespace sl
