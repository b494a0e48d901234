// The screen-space batch: sprites, glyphs and particles as quads in framebuffer pixels (lower
// left origin), in drawing order. Builds vertices only; the renderer draws ranges of it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/math.h"

namespace sl {

// One vertex of a canvas quad, sprite or glyph, as the overlay shader reads it.
struct OverlayVertex {
    float x, y;
    float u, v;
    uint8_t color[4];
    float mode, grey, softness, outline;
};

// How a quad is shaded; see the overlay shader.
struct OverlayStyle {
    float mode = 0;      // 0 sprite, 1 text, 2 additive sprite
    float grey = 0;      // greyed-out factor
    float softness = 0;  // text: distance change per pixel
    float outline = 0;   // text: outline edge, 0 for none
};

// A colour as a vertex carries it: straight, a byte a channel.
struct OverlayColor {
    uint8_t c[4];
};

// The canvases' sprites and glyphs as quads, in drawing order.
class OverlayBatch {
  public:
    void Clear() { vertices_.clear(); }
    // Corners in order lower left, upper left, upper right, lower right, with their texture
    // coordinates.
    void Quad(const Vec2 p[4], const Vec2 uv[4], Color color, const OverlayStyle& style);
    // An axis-aligned texture rectangle mapped onto four corners.
    void Quad(const Vec2 p[4], float u0, float v0, float u1, float v1, Color color,
              const OverlayStyle& style);
    // The same in a colour packed once for many quads, such as a text's glyphs.
    void Quad(const Vec2 p[4], float u0, float v0, float u1, float v1, OverlayColor color,
              const OverlayStyle& style);
    static OverlayColor Pack(Color color);

    size_t quadCount() const { return vertices_.size() / 4; }
    const std::vector<OverlayVertex>& vertices() const { return vertices_; }

  private:
    void Append(const Vec2 p[4], const Vec2 uv[4], OverlayColor color, const OverlayStyle& s);

    std::vector<OverlayVertex> vertices_;
};

}  // namespace sl
