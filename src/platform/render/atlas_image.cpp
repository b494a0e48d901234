// Shelf packing and texel writes for start-up atlases.
#include "platform/render/atlas_image.h"

#include <algorithm>
#include <cmath>

namespace sl {

// Hands out regions of one zero-filled RGBA buffer and writes texels into them. Pack merely moves
// a cursor along the current shelf; the caller then paints the region through Set or SetByte, and
// ExtendEdges comes last because it copies the finished border texels outwards.
AtlasImage::AtlasImage(int width, int height)
    : width_(width),
      height_(height),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

bool AtlasImage::Pack(int width, int height, int padding, AtlasRegion& out) {
    const int w = width + 2 * padding, h = height + 2 * padding;
    if (w > width_) return false;
    // A full shelf is closed for good: the next one starts above its tallest entry, and the width
    // left over is not revisited.
    if (shelfX_ + w > width_) {
        shelfY_ += shelfHeight_;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h > height_) return false;
    out = {shelfX_ + padding, shelfY_ + padding, width, height};
    shelfX_ += w;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

namespace {
// The first byte of texel (x, y), which the caller has checked lies inside the image.
size_t TexelOffset(int x, int y, int width) {
    return (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
}
uint8_t ToByte(float v) {
    // Clamping first keeps the rounded value within a byte; 0.5 becomes 127.5 and rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
}  // namespace

void AtlasImage::Set(int x, int y, float r, float g, float b, float a) {
    SetByte(x, y, ToByte(r), ToByte(g), ToByte(b), ToByte(a));
}

void AtlasImage::SetByte(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[TexelOffset(x, y, width_)];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

// Sources are clamped into the region and writes stay outside it, so no copied texel is read
// again. With x = 10 and width 4, column 9 takes column 10 and column 14 takes column 13. Keep
// `texels` within the padding given to Pack, or neighbours are overwritten.
void AtlasImage::ExtendEdges(const AtlasRegion& r, int texels) {
    auto texel = [this](int x, int y) {
        x = std::clamp(x, 0, width_ - 1);
        y = std::clamp(y, 0, height_ - 1);
        return &pixels_[TexelOffset(x, y, width_)];
    };
    for (int y = r.y - texels; y < r.y + r.height + texels; ++y) {
        for (int x = r.x - texels; x < r.x + r.width + texels; ++x) {
            bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
            if (inside || x < 0 || y < 0 || x >= width_ || y >= height_) continue;
            int sx = std::clamp(x, r.x, r.x + r.width - 1);
            int sy = std::clamp(y, r.y, r.y + r.height - 1);
            const uint8_t* s = texel(sx, sy);
            uint8_t* d = texel(x, y);
            std::copy(s, s + 4, d);
        }
    }
}

}  // namespace sl
