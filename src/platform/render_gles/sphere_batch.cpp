// Sphere geometry for the vertex path. The vector is sized once and written by index, shadows in
// the first half and spheres in the second, so the hot loop makes one pass without reallocation
// checks.
#include "platform/render_gles/sphere_batch.h"

#include <algorithm>
#include <cmath>

namespace sl {

namespace {
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
}  // namespace

SphereColor PackSphereColor(Color c) {
    return {{Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
}

void SphereBatch::Build(Vec3 right, Vec3 up, Vec3 away) {
    const size_t n = count_;
    vertices_.resize(n * 8);
    const float su[4] = {-1, -1, 1, 1}, sv[4] = {-1, 1, 1, -1};
    SphereVertex* shadows = vertices_.data();
    SphereVertex* bodies = vertices_.data() + n * 4;
    for (size_t i = 0; i < n; ++i) {
        const SphereInstance& b = records_[i];
        const Vec3 center{b.x, b.y, b.z};
        const float r = b.radius;
        const uint8_t* c = b.color;
        // The shadow falls down-right on the field, just below the sphere.
        const float sr = r * 1.3f;
        const Vec3 sc = center + right * (0.28f * r) - up * (0.38f * r) + away * r;
        for (size_t k = 0; k < 4; ++k) {
            SphereVertex& s = shadows[i * 4 + k];
            Vec3 p = sc + right * (su[k] * sr) + up * (sv[k] * sr);
            s.x = p.x;
            s.y = p.y;
            s.z = p.z;
            s.u = su[k];
            s.v = sv[k];
            s.color[0] = s.color[1] = s.color[2] = 0;
            s.color[3] = c[3];
            s.shadow = 1;
            s.pixel = b.pixel;
            SphereVertex& o = bodies[i * 4 + k];
            Vec3 q = center + right * (su[k] * r) + up * (sv[k] * r);
            o.x = q.x;
            o.y = q.y;
            o.z = q.z;
            o.u = su[k];
            o.v = sv[k];
            std::copy(c, c + 4, o.color);
            o.shadow = 0;
            o.pixel = b.pixel;
        }
    }
}

}  // namespace sl
