// Procedural sprites: every shape is a signed distance in texels, turned into anti-aliased,
// premultiplied texels. Drawn once, so clarity matters more than speed here.
#include "platform/render/sprite_atlas.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace sl {

namespace {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

struct P2 {
    float x, y;
};

float Len(float x, float y) {
    return std::sqrt(x * x + y * y);
}
float Coverage(float d) {
    return std::clamp(0.5f - d, 0.f, 1.f);
}
float Smooth(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.f, 1.f);
    return t * t * (3 - 2 * t);
}
Rgba Mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}
// Straight colour `top` over premultiplied `under`, with coverage `c`.
Rgba Over(Rgba under, Rgba top, float c) {
    float a = top.a * c;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
            top.b * a + under.b * (1 - a), a + under.a * (1 - a)};
}

float RoundedBox(float px, float py, float cx, float cy, float hx, float hy, float r) {
    float qx = std::fabs(px - cx) - (hx - r), qy = std::fabs(py - cy) - (hy - r);
    return Len(std::max(qx, 0.f), std::max(qy, 0.f)) + std::min(std::max(qx, qy), 0.f) - r;
}
float Capsule(float px, float py, P2 a, P2 b, float r) {
    float bx = b.x - a.x, by = b.y - a.y, ax = px - a.x, ay = py - a.y;
    float t = std::clamp((ax * bx + ay * by) / (bx * bx + by * by), 0.f, 1.f);
    return Len(ax - bx * t, ay - by * t) - r;
}
// Signed distance to a closed polygon (negative inside, by the even-odd rule).
float Polygon(float px, float py, const std::vector<P2>& v) {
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

using Painter = std::function<Rgba(float x, float y)>;

}  // namespace

bool SpriteAtlas::Paint(AtlasImage& atlas) {
    sprites_.clear();
    auto add = [&](const char* name, int size, float borderTexels, float borderUnits,
                   const Painter& paint) {
        AtlasRegion r;
        if (!atlas.Pack(size, size, 2, r)) return false;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                Rgba c = paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                atlas.Set(r.x + x, r.y + y, c.r, c.g, c.b, c.a);
            }
        }
        atlas.ExtendEdges(r, 2);
        const float aw = static_cast<float>(atlas.width()), ah = static_cast<float>(atlas.height());
        // Half a texel inwards, so the outermost row is sampled at its centre.
        Sprite s{name,
                 (static_cast<float>(r.x) + 0.5f) / aw,
                 (static_cast<float>(r.y) + 0.5f) / ah,
                 (static_cast<float>(r.x + size) - 0.5f) / aw,
                 (static_cast<float>(r.y + size) - 0.5f) / ah,
                 borderTexels / static_cast<float>(size),
                 borderUnits};
        sprites_.push_back(s);
        return true;
    };
    bool ok = true;

    ok &= add("white", 8, 0, 0, [](float, float) { return Rgba{1, 1, 1, 1}; });
    whiteIndex_ = sprites_.size() - 1;

    ok &= add("circle", 128, 0, 0, [](float x, float y) {
        float c = Coverage(Len(x - 64, y - 64) - 62);
        return Rgba{c, c, c, c};
    });

    // A button: a white face over a darker lip along the bottom, which reads as thickness.
    ok &= add("rounded", 112, 52, 40, [](float x, float y) {
        const float r = 44;
        float outer = RoundedBox(x, y, 56, 56, 55, 55, r);
        float face = RoundedBox(x, y, 56, 61, 55, 50, r - 2);
        Rgba lip{0.70f, 0.70f, 0.76f, 1};
        Rgba body{0.96f, 0.96f, 0.96f, 1};
        Rgba c = Over({}, lip, Coverage(outer));
        c = Over(c, body, Coverage(face) * Coverage(outer));
        // A thin light line inside the face's top edge.
        float rim = Smooth(-6, -3, face) * (1 - Smooth(-2.5f, -0.5f, face)) * Smooth(56, 90, y);
        c = Over(c, {1, 1, 1, 1}, rim * 0.9f * Coverage(outer));
        return c;
    });

    // A panel: a flat fill inside a lighter frame.
    ok &= add("panel", 112, 52, 40, [](float x, float y) {
        float outer = RoundedBox(x, y, 56, 56, 55, 55, 40);
        float inner = RoundedBox(x, y, 56, 56, 50, 50, 36);
        Rgba c = Over({}, {1, 1, 1, 1}, Coverage(outer));
        return Over(c, {0.86f, 0.86f, 0.88f, 1}, Coverage(inner));
    });

    ok &= add("coin", 128, 0, 0, [](float x, float y) {
        float d = Len(x - 64, y - 64);
        float outer = d - 61;
        Rgba rim{0.80f, 0.50f, 0.07f, 1};
        Rgba c = Over({}, rim, Coverage(outer));
        // The face: lit from the upper left.
        float t = std::clamp(((x - 64) - (y - 64)) / 100.f + 0.5f, 0.f, 1.f);
        Rgba face = Mix({1.0f, 0.88f, 0.36f, 1}, {0.96f, 0.66f, 0.12f, 1}, t);
        c = Over(c, face, Coverage(d - 52));
        // An engraved ring and a raised star.
        float ring = std::fabs(d - 44) - 1.6f;
        c = Over(c, {0.84f, 0.55f, 0.08f, 1}, Coverage(ring));
        std::vector<P2> star;
        for (int k = 0; k < 10; ++k) {
            float a = 3.14159265f / 2 + static_cast<float>(k) * 3.14159265f / 5;
            float rr = k % 2 == 0 ? 27.f : 11.5f;
            star.push_back({64 + std::cos(a) * rr, 64 + std::sin(a) * rr});
        }
        float shadow = Polygon(x - 2, y + 2, star);
        c = Over(c, {0.78f, 0.48f, 0.05f, 1}, Coverage(shadow));
        c = Over(c, {1.0f, 0.95f, 0.62f, 1}, Coverage(Polygon(x, y, star)));
        // A soft shine on the upper-left rim.
        float shine = Smooth(0.55f, 0.95f, -((x - 64) * 0.6f - (y - 64) * 0.8f) / 60.f) *
                      Coverage(outer) * (1 - Coverage(d - 52));
        c = Over(c, {1, 0.97f, 0.8f, 1}, shine * 0.8f);
        return c;
    });

    // A pointing hand: white glove, dark outline, the index finger pointing down, so that the
    // hand rises above what it points at instead of covering what lies below.
    ok &= add("hand", 128, 0, 0, [](float x, float yUp) {
        const float y = 128 - yUp;
        float finger = Capsule(x, y, {60, 66}, {60, 112}, 11.5f);
        float palm = RoundedBox(x, y, 70, 44, 27, 25, 13);
        float f1 = Capsule(x, y, {74, 64}, {90, 64}, 10);
        float f2 = Capsule(x, y, {76, 49}, {95, 49}, 10);
        float f3 = Capsule(x, y, {76, 34}, {92, 34}, 9);
        float thumb = Capsule(x, y, {50, 40}, {35, 60}, 10);
        float cuff = RoundedBox(x, y, 70, 13, 24, 9, 4);
        float hand = std::min({finger, palm, f1, f2, f3, thumb});
        float all = std::min(hand, cuff - 0.f);
        Rgba ink{0.10f, 0.11f, 0.20f, 1};
        Rgba c = Over({}, ink, Coverage(all - 4.5f));
        c = Over(c, {1, 1, 1, 1}, Coverage(hand));
        c = Over(c, {0.55f, 0.62f, 0.85f, 1}, Coverage(cuff));
        // Creases between the folded fingers.
        float crease = std::min({std::fabs(f1), std::fabs(f2), std::fabs(f3)}) - 1.2f;
        if (palm > -2 && x > 70) c = Over(c, ink, Coverage(crease) * 0.8f);
        // A little shade on the glove's lower right.
        float shade = Smooth(0.f, 1.f, ((x - 60) * 0.5f - (y - 60) * 0.5f) / 50.f);
        c = Over(c, {0.80f, 0.83f, 0.92f, 1}, shade * 0.5f * Coverage(hand + 3));
        return c;
    });

    // A ball for the ball count: a shaded sphere with a highlight, plain so it never reads as
    // money; tinted by the image colour.
    ok &= add("ball", 128, 0, 0, [](float x, float y) {
        float d = Len(x - 64, y - 64);
        float lx = (x - 46) / 70.f, ly = (y - 82) / 70.f;
        float lit = std::clamp(1.f - std::sqrt(lx * lx + ly * ly), 0.f, 1.f);
        float v = 0.55f + 0.45f * lit;
        Rgba c = Over({}, {0.12f, 0.13f, 0.22f, 1}, Coverage(d - 61));
        c = Over(c, {v, v, v, 1}, Coverage(d - 56));
        float shine = std::exp(-((x - 46) * (x - 46) + (y - 84) * (y - 84)) / 120.f);
        return Over(c, {1, 1, 1, 1}, shine * 0.9f * Coverage(d - 56));
    });

    // A gear for the settings button: eight teeth round a ring.
    ok &= add("gear", 128, 0, 0, [](float x, float y) {
        float dx = x - 64, dy = y - 64;
        float d = Len(dx, dy);
        float a = std::atan2(dy, dx);
        float tooth = std::cos(a * 8) > 0.25f ? 58.f : 46.f;
        float body = std::max(d - tooth, 20 - d);
        float c = Coverage(body);
        return Rgba{c, c, c, c};
    });

    // Particles: a soft glow (stretched along a spark's path) and a thin ring.
    ok &= add("glow", 64, 0, 0, [](float x, float y) {
        float d = Len(x - 32, y - 32) / 31.f;
        float a = std::exp(-d * d * 4.f) * (1 - Smooth(0.85f, 1.f, d));
        a = std::min(1.f, a * 0.8f + 0.9f * std::exp(-d * d * 18.f));
        return Rgba{a, a, a, a};
    });
    ok &= add("ring", 128, 0, 0, [](float x, float y) {
        float d = Len(x - 64, y - 64);
        float c = Coverage(std::fabs(d - 55) - 5);
        return Rgba{c, c, c, c};
    });
    return ok;
}

const Sprite& SpriteAtlas::Find(std::string_view name) const {
    for (const Sprite& s : sprites_) {
        if (s.name == name) return s;
    }
    return sprites_[whiteIndex_];
}

}  // namespace sl
