// Box geometry: each box is two quads, its soft shadow cast down-right on its base and its top
// face; the bevel, rim and face texture are painted by the fragment shader from local position.
#include "platform/render_gles/box_batch.h"

#include <algorithm>
#include <cmath>

namespace sl {

namespace {
uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

void PushQuad(std::vector<BoxVertex>& out, float cx, float y, float cz, float ex, float ez,
              float hx, float hz, const uint8_t color[4], const uint8_t info[4]) {
    // Lower left, upper left, upper right, lower right, as seen from above (+z is up).
    const float sx[4] = {-1, -1, 1, 1}, sz[4] = {-1, 1, 1, -1};
    for (int k = 0; k < 4; ++k) {
        BoxVertex v;
        v.x = cx + sx[k] * ex;
        v.y = y;
        v.z = cz + sz[k] * ez;
        v.localX = sx[k] * ex;
        v.localZ = sz[k] * ez;
        v.halfX = hx;
        v.halfZ = hz;
        std::copy(color, color + 4, v.color);
        std::copy(info, info + 4, v.info);
        out.push_back(v);
    }
}
}  // namespace

void BoxBatch::Build(const Color* floor) {
    vertices_.clear();
    vertices_.reserve((boxes_.size() * 2 + 1) * 4);
    if (floor) {
        const uint8_t c[4] = {Byte(floor->r), Byte(floor->g), Byte(floor->b), 255};
        const uint8_t info[4] = {2, 0, 0, 0};
        const float px[4] = {-1, -1, 1, 1}, py[4] = {-1, 1, 1, -1};
        for (int k = 0; k < 4; ++k) {
            BoxVertex v{};
            v.x = px[k];
            v.y = py[k];
            v.localX = px[k] * 0.5f + 0.5f;
            v.localZ = py[k] * 0.5f + 0.5f;
            std::copy(c, c + 4, v.color);
            std::copy(info, info + 4, v.info);
            vertices_.push_back(v);
        }
    }
    for (const BoxDraw& b : boxes_) {
        const float m = std::min(b.halfX, b.halfZ);
        // Taller boxes cast longer shadows, within reason for a flat field.
        const float height = std::clamp(b.top - b.bottom, 0.f, 2.f * m);
        const float offset = m * 0.16f + height * 0.18f;
        const float blur = m * 0.5f;
        const uint8_t c[4] = {0, 0, 0, Byte(b.color.a)};
        const uint8_t info[4] = {1, 0, 0, 0};
        PushQuad(vertices_, b.centerX + offset * 0.8f, b.bottom, b.centerZ - offset, b.halfX + blur,
                 b.halfZ + blur, b.halfX, b.halfZ, c, info);
    }
    for (const BoxDraw& b : boxes_) {
        const uint8_t c[4] = {Byte(b.color.r), Byte(b.color.g), Byte(b.color.b), Byte(b.color.a)};
        const uint8_t info[4] = {0, static_cast<uint8_t>(std::clamp(b.faceCell, 0, 7)),
                                 Byte(b.blend), 0};
        PushQuad(vertices_, b.centerX, b.top, b.centerZ, b.halfX, b.halfZ, b.halfX, b.halfZ, c,
                 info);
    }
}

}  // namespace sl
