// A CPU-side RGBA image that start-up code paints into and packs sub-images onto, before it is
// uploaded as one texture. It holds no GL state and knows nothing of what is painted.
#pragma once

#include <cstdint>
#include <vector>

namespace sl {

// A region of an atlas in texels, lower-left origin (row 0 is uploaded first, i.e. v = 0).
struct AtlasRegion {
    int x = 0, y = 0, width = 0, height = 0;
};

// An RGBA image that regions are packed into before it is uploaded as one texture.
class AtlasImage {
  public:
    AtlasImage(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Reserves a free region with `padding` texels kept clear around it (shelf packing: rows
    // of rising height). Returns false when the atlas is full.
    bool Pack(int width, int height, int padding, AtlasRegion& out);

    // Premultiplied RGBA, components 0..1.
    void Set(int x, int y, float r, float g, float b, float a);
    void SetByte(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Copies the texels along the region's border outwards by `texels`, so bilinear sampling at
    // the region's edge does not pull in a neighbour.
    void ExtendEdges(const AtlasRegion& region, int texels);

  private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace sl
