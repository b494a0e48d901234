// The named sprites that canvases and particles draw, painted at start-up into a region of the
// shared atlas image. Which sprite an Image shows is its `sprite` name; what the sprites look
// like comes from the painters added to the atlas (RenderArt).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/atlas_image.h"
#include "platform/render/render_art.h"

namespace sl {

// One sprite's place in the atlas and its nine-slice border.
struct Sprite {
    std::string name;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // Nine-slice: the border's share of the sprite on each side (0 = stretched whole), and how
    // many canvas units that border covers on screen, so corners stay round at any size.
    float borderUv = 0;
    float borderUnits = 0;
};

// The sprites painted into one atlas image, found by name.
class SpriteAtlas {
  public:
    // Adds a sprite to paint: after the plain "white", in the order added, before the
    // particles' own "glow" and "ring". A later recipe of the same name is never found.
    void Add(SpriteRecipe recipe);
    // Paints every sprite into `atlas`; false only if the atlas has no room.
    bool Paint(AtlasImage& atlas);
    // The named sprite, or the plain white one for a name the atlas does not know.
    const Sprite& Find(std::string_view name) const;
    const Sprite& white() const { return sprites_[whiteIndex_]; }

  private:
    std::vector<SpriteRecipe> recipes_;
    std::vector<Sprite> sprites_;
    size_t whiteIndex_ = 0;
};

}  // namespace sl
