// The game's sprites: buttons, panels, the coin, the pointing hand, the ball count's ball and
// the settings gear, painted as signed distances with the platform's sprite helpers.
#include "art/sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/render/sprite_paint.h"

using namespace sl::paint;
using sl::Rgba;
using sl::Vec2;

std::vector<sl::SpriteRecipe> GameSprites() {
    std::vector<sl::SpriteRecipe> out;
    auto add = [&out](const char* name, int size, float borderTexels, float borderUnits,
                      std::function<Rgba(float, float)> paint) {
        out.push_back({name, size, borderTexels, borderUnits, std::move(paint)});
    };

    add("circle", 128, 0, 0, [](float x, float y) {
        float c = Coverage(Len(x - 64, y - 64) - 62);
        return Rgba{c, c, c, c};
    });

    // A button: a white face over a darker lip along the bottom, which reads as thickness.
    add("rounded", 112, 52, 40, [](float x, float y) {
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
    add("panel", 112, 52, 40, [](float x, float y) {
        float outer = RoundedBox(x, y, 56, 56, 55, 55, 40);
        float inner = RoundedBox(x, y, 56, 56, 50, 50, 36);
        Rgba c = Over({}, {1, 1, 1, 1}, Coverage(outer));
        return Over(c, {0.86f, 0.86f, 0.88f, 1}, Coverage(inner));
    });

    add("coin", 128, 0, 0, [](float x, float y) {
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
        std::vector<Vec2> star;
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
    add("hand", 128, 0, 0, [](float x, float yUp) {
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
    add("ball", 128, 0, 0, [](float x, float y) {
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
    add("gear", 128, 0, 0, [](float x, float y) {
        float dx = x - 64, dy = y - 64;
        float d = Len(dx, dy);
        float a = std::atan2(dy, dx);
        float tooth = std::cos(a * 8) > 0.25f ? 58.f : 46.f;
        float body = std::max(d - tooth, 20 - d);
        float c = Coverage(body);
        return Rgba{c, c, c, c};
    });

    return out;
}
