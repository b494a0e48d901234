// Screen-space quads; colours are stored straight and premultiplied by the shader.
#include "platform/render_gles/overlay_batch.h"

#include <algorithm>
#include <cmath>

namespace sl {

OverlayColor OverlayBatch::Pack(Color color) {
    return {{static_cast<uint8_t>(std::lround(std::clamp(color.r, 0.f, 1.f) * 255.f)),
             static_cast<uint8_t>(std::lround(std::clamp(color.g, 0.f, 1.f) * 255.f)),
             static_cast<uint8_t>(std::lround(std::clamp(color.b, 0.f, 1.f) * 255.f)),
             static_cast<uint8_t>(std::lround(std::clamp(color.a, 0.f, 1.f) * 255.f))}};
}

void OverlayBatch::Append(const Vec2 p[4], const Vec2 uv[4], OverlayColor color,
                          const OverlayStyle& s) {
    // Grown once for the four corners, then written in place: hundreds of thousands of glyphs
    // and sparks a frame come through here.
    const size_t n = vertices_.size();
    vertices_.resize(n + 4);
    OverlayVertex* v = vertices_.data() + n;
    for (int k = 0; k < 4; ++k) {
        v[k] = {
            p[k].x, p[k].y, uv[k].x,    uv[k].y,  {color.c[0], color.c[1], color.c[2], color.c[3]},
            s.mode, s.grey, s.softness, s.outline};
    }
}

void OverlayBatch::Quad(const Vec2 p[4], const Vec2 uv[4], Color color, const OverlayStyle& s) {
    Append(p, uv, Pack(color), s);
}

void OverlayBatch::Quad(const Vec2 p[4], float u0, float v0, float u1, float v1, Color color,
                        const OverlayStyle& style) {
    const Vec2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    Append(p, uv, Pack(color), style);
}

void OverlayBatch::Quad(const Vec2 p[4], float u0, float v0, float u1, float v1, OverlayColor color,
                        const OverlayStyle& style) {
    const Vec2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
    Append(p, uv, color, style);
}

}  // namespace sl
