// Helpers for sprite painters: shapes as signed distances in texels (negative inside), turned
// into anti-aliased coverage and laid over one another as premultiplied colour. Drawn once at
// start-up, so clarity matters more than speed here.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/render_art.h"
#include "platform/scene/math.h"

namespace sl::paint {

inline float Len(float x, float y) {
    return std::sqrt(x * x + y * y);
}
// How much of a texel a shape at signed distance `d` covers.
inline float Coverage(float d) {
    return std::clamp(0.5f - d, 0.f, 1.f);
}
inline float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}
inline Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// Straight colour `top` over premultiplied `under`, with coverage `c`.
inline Rgba Over(Rgba under, Rgba top, float c) {
    float a = top.a * c;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
            top.b * a + under.b * (1 - a), a + under.a * (1 - a)};
}

inline float RoundedBox(float px, float py, float cx, float cy, float hx, float hy, float r) {
    float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
    return Len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}
inline float Capsule(float px, float py, Vec2 a, Vec2 b, float r) {
    float bx = b.x - a.x, by = b.y - a.y, ax = px - a.x, ay = py - a.y;
    float t = std::clamp((ax * bx + ay * by) / (bx * bx + by * by), 0.f, 1.f);
    return Len(ax - bx * t, ay - by * t) - r;
}
// Signed distance to a closed polygon (negative inside, by the even-odd rule).
inline float Polygon(float px, float py, const std::vector<Vec2>& v) {
    float d = 1e9f;
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
        float wx = px - v[i].x, wy = py - v[i].y;
        float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.f, 1.f);
        d = std::min(d, Len(wx - ex * t, wy - ey * t));
        if ((v[i].y > py) != (v[j].y > py) &&
            px < (v[j].x - v[i].x) * (py - v[i].y) / (v[j].y - v[i].y) + v[i].x) {
            inside = !inside;
        }
    }
    return inside ? -d : d;
}

}  // namespace sl::paint
