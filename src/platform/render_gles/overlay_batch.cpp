// Screen-space quads; colours are stored straight and premultiplied by the shader.
#include "platform/render_gles/overlay_batch.h"

#include <algorithm>
#include <cmath>

namespace sl {

void OverlayBatch::Quad(const Vec2 p[4], const Vec2 uv[4], Color color, const OverlayStyle& s) {
    const uint8_t c[4] = {static_cast<uint8_t>(std::lround(std::clamp(color.r, 0.f, 1.f) * 255.f)),
                          static_cast<uint8_t>(std::lround(std::clamp(color.g, 0.f, 1.f) * 255.f)),
                          static_cast<uint8_t>(std::lround(std::clamp(color.b, 0.f, 1.f) * 255.f)),
                          static_cast<uint8_t>(std::lround(std::clamp(color.a, 0.f, 1.f) * 255.f))};
    for (int k = 0; k < 4; ++k) {
        OverlayVertex v;
        v.x = p[k].x;
        v.y = p[k].y;
        v.u = uv[k].x;
        v.v = uv[k].y;
        std::copy(c, c + 4, v.color);
        v.mode = s.mode;
        v.grey = s.grey;
        v.softness = s.softness;
        v.outline = s.outline;
        vertices_.push_back(v);
    }
}

void OverlayBatch::Quad(const Vec2 p[4], float u0, float v0, float u1, float v1, Color color,
                        const OverlayStyle& style) {
    const Vec2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    Quad(p, uv, color, style);
}

}  // namespace sl
