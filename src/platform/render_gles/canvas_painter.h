// Turns a canvas's tree into overlay quads: images (nine-sliced, filled, greyed out) and texts,
// depth-first in child order so later siblings land on top, faded by canvas groups.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/font_atlas.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render_gles/component_roles.h"
#include "platform/render_gles/overlay_batch.h"

namespace sl {

class Canvas;
class Image;
class Text;
class RectTransform;
class Transform;
struct CanvasPlace;

class CanvasPainter {
  public:
    CanvasPainter(const SpriteAtlas& sprites, const FontAtlas& font)
        : sprites_(sprites), font_(font) {}

    // Outline width of outlined text, in em.
    static constexpr float kOutlineEm = 0.11f;

    // Appends the canvas's quads to `out`. Fits the canvas to the screen first.
    void Paint(Canvas& canvas, OverlayBatch& out);
    int glyphs() const { return glyphs_; }
    void ResetCounters() { glyphs_ = 0; }

  private:
    // A text's glyphs as the font lays them out, kept for the next frames.
    struct KeptLayout {
        std::string text;
        uint32_t fontSizeBits = 0, boxWidthBits = 0;
        TextAlign align = TextAlign::Center;
        bool used = false;
        std::vector<GlyphQuad> glyphs;
    };

    void Walk(Transform& t, float alpha, const CanvasPlace* parent, OverlayBatch& out);
    void PaintImage(Image& image, const CanvasPlace& place, float alpha, OverlayBatch& out);
    void PaintText(const Text& text, const CanvasPlace& place, float alpha, OverlayBatch& out);
    const std::vector<GlyphQuad>& LayoutOf(const Text& text, float boxWidth);

    const SpriteAtlas& sprites_;
    const FontAtlas& font_;
    std::array<KeptLayout, 128> layouts_;
    int layoutsFontLoad_ = -1;
    ComponentRoles roles_;
    float pixelsPerUnit_ = 1;
    int glyphs_ = 0;
};

}  // namespace sl
