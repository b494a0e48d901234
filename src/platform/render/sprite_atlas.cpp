// Sprite painting: each recipe's painter is sampled at every texel centre of its packed region.
// The atlas's own sprites are the plain white one and the particles' glow and ring.
#include "platform/render/sprite_atlas.h"

#include <cmath>
#include <utility>

#include "platform/render/sprite_paint.h"

namespace sl {

using namespace paint;

void SpriteAtlas::Add(SpriteRecipe recipe) {
    recipes_.push_back(std::move(recipe));
}

bool SpriteAtlas::Paint(AtlasImage& atlas) {
    sprites_.clear();
    auto add = [&](const SpriteRecipe& recipe) {
        const int size = recipe.size;
        AtlasRegion r;
        if (size <= 0 || !recipe.paint || !atlas.Pack(size, size, 2, r)) return false;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                Rgba c = recipe.paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                atlas.Set(r.x + x, r.y + y, c.r, c.g, c.b, c.a);
            }
        }
        atlas.ExtendEdges(r, 2);
        const float aw = static_cast<float>(atlas.width()), ah = static_cast<float>(atlas.height());
        // Half a texel inwards, so the outermost row is sampled at its centre.
        Sprite s{recipe.name,
                 (static_cast<float>(r.x) + 0.5f) / aw,
                 (static_cast<float>(r.y) + 0.5f) / ah,
                 (static_cast<float>(r.x + size) - 0.5f) / aw,
                 (static_cast<float>(r.y + size) - 0.5f) / ah,
                 recipe.borderTexels / static_cast<float>(size),
                 recipe.borderUnits};
        sprites_.push_back(s);
        return true;
    };
    bool ok = true;

    ok &= add({"white", 8, 0, 0, [](float, float) { return Rgba{1, 1, 1, 1}; }});
    whiteIndex_ = sprites_.size() - 1;

    for (const SpriteRecipe& recipe : recipes_)
        ok &= add(recipe);

    // Particles: a soft glow (stretched along a spark's path) and a thin ring.
    ok &= add({"glow", 64, 0, 0, [](float x, float y) {
                   float d = Len(x - 32, y - 32) / 31.f;
                   float a = std::exp(-d * d * 4.f) * (1 - Smooth(0.85f, 1.f, d));
                   a = std::min(1.f, a * 0.8f + 0.9f * std::exp(-d * d * 18.f));
                   return Rgba{a, a, a, a};
               }});
    ok &= add({"ring", 128, 0, 0, [](float x, float y) {
                   float d = Len(x - 64, y - 64);
                   float c = Coverage(std::fabs(d - 55) - 5);
                   return Rgba{c, c, c, c};
               }});
    return ok;
}

const Sprite& SpriteAtlas::Find(std::string_view name) const {
    for (const Sprite& s : sprites_) {
        if (s.name == name) return s;
    }
    return sprites_[whiteIndex_];
}

}  // namespace sl
