// The brick gradient: five stops from sky blue at the bottom to apricot at the top, and a slight
// per-brick variation, so a shape reads as a mosaic rather than a flat stamp.
#include "art/brick_palette.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

sl::Color Lerp(sl::Color a, sl::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

}  // namespace

sl::Color BrickPaletteAt(float viewportY, sl::Vec3 center) {
    static const sl::Color kStops[] = {
        {0.36f, 0.80f, 1.00f, 1},  // bottom: sky blue
        {0.52f, 0.62f, 1.00f, 1},  // periwinkle
        {0.86f, 0.50f, 0.98f, 1},  // orchid
        {1.00f, 0.47f, 0.66f, 1},  // pink
        {1.00f, 0.70f, 0.38f, 1},  // top: apricot
    };
    constexpr int kLast = static_cast<int>(std::size(kStops)) - 1;
    const float cx = center.x, cz = center.z;
    float t = std::clamp((viewportY - 0.30f) / 0.65f, 0.f, 1.f) * kLast;
    int i = std::min(static_cast<int>(t), kLast - 1);
    sl::Color c = Lerp(kStops[i], kStops[i + 1], t - static_cast<float>(i));
    unsigned h = static_cast<unsigned>(std::lround(cx * 7.f)) * 73856093u ^
                 static_cast<unsigned>(std::lround(cz * 7.f)) * 19349663u;
    float jitter = 0.94f + 0.10f * static_cast<float>(h % 101u) / 100.f;
    return {std::min(c.r * jitter, 1.f), std::min(c.g * jitter, 1.f), std::min(c.b * jitter, 1.f),
            1};
}
