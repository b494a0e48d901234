// The glyph atlas: one font's glyphs baked at start-up as signed-distance fields into an atlas
// image, and line layout (advances, kerning, alignment). Drawing the quads is the renderer's job.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/atlas_image.h"
#include "platform/scene/text_align.h"

namespace sl {

// The font the build names (SHATTERLOOP_FONT_PATH), else DejaVu Sans Bold from the system.
std::string DefaultFontPath();

// One glyph's quad: position in the caller's units (y up), texture coordinates 0..1.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

// The size of a laid-out text in the caller's units.
struct TextExtent {
    float width = 0, height = 0;
};

// One TrueType font as signed-distance glyphs in one atlas, and text laid out in them.
class FontAtlas {
  public:
    // Glyph em size in texels and the distance field's reach; the shader needs both to turn a
    // sampled distance into coverage.
    static constexpr int kBakeEm = 48;
    static constexpr int kPadding = 8;
    static constexpr float kOnEdge = 128.f / 255.f;
    static constexpr float kValuePerTexel = 16.f / 255.f;

    // Reads a TrueType file and bakes its glyphs into `atlas`. On failure the reason is logged
    // with the file name, and text lays out as nothing.
    bool Load(const std::string& ttfPath, AtlasImage& atlas);
    bool loaded() const { return loaded_; }
    // How many times Load has run: a layout kept from an earlier load places glyphs wrongly.
    int loads() const { return loads_; }

    // Lays out `text` (UTF-8, '\n' breaks lines) at `size` (em height in the caller's units).
    // Each line is aligned inside [0, boxWidth]; the block is centred vertically on y = 0.
    // Appends to `out` (callers clear and reuse it).
    TextExtent Layout(std::string_view text, float size, TextAlign align, float boxWidth,
                      std::vector<GlyphQuad>& out) const;
    float MeasureLine(std::string_view line, float size) const;

    // Change of the sampled distance across one screen pixel, for glyphs whose em is
    // `emPixels` pixels tall.
    static float DistancePerPixel(float emPixels) {
        return kValuePerTexel * static_cast<float>(kBakeEm) / (emPixels > 0.01f ? emPixels : 0.01f);
    }
    // The distance value where an outline `outlineEm` em wide ends.
    static float OutlineEdge(float outlineEm) {
        float v = kOnEdge - outlineEm * kBakeEm * kValuePerTexel;
        return v > 0.02f ? v : 0.02f;
    }

  private:
    // One glyph as stored: its quad in em units and its place in the atlas.
    struct Glyph {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad in em units, from the pen on the baseline
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;  // em units
        bool visible = false;
        bool present = false;
    };
    const Glyph& Find(unsigned codepoint) const;
    float Kern(unsigned a, unsigned b) const;

    static constexpr unsigned kKernFirst = 32, kKernLast = 126;
    static constexpr unsigned kKernSpan = kKernLast - kKernFirst + 1;

    std::array<Glyph, 256> latin_{};
    std::vector<std::pair<unsigned, Glyph>> extra_;
    std::vector<float> kern_;  // em units, kKernSpan x kKernSpan
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
    bool loaded_ = false;
    int loads_ = 0;
};

}  // namespace sl
