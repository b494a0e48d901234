// The named sprites that canvases and particles draw, painted procedurally at start-up into a
// region of the shared atlas image. Which sprite an Image shows is its `sprite` name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/atlas_image.h"

namespace sl {

struct Sprite {
    std::string name;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // Nine-slice: the border's share of the sprite on each side (0 = stretched whole), and how
    // many canvas units that border covers on screen, so corners stay round at any size.
    float borderUv = 0;
    float borderUnits = 0;
};

class SpriteAtlas {
  public:
    // Paints every sprite into `atlas`; false only if the atlas has no room.
    bool Paint(AtlasImage& atlas);
    // The named sprite, or the plain white one for a name the atlas does not know.
    const Sprite& Find(std::string_view name) const;
    const Sprite& white() const { return sprites_[whiteIndex_]; }

  private:
    std::vector<Sprite> sprites_;
    size_t whiteIndex_ = 0;
};

}  // namespace sl
