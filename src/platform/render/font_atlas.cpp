// Glyph baking with stb_truetype's distance fields, and the layout that reads the result.
#include "platform/render/font_atlas.h"

#include <algorithm>
#include <cstdio>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include "platform/scene/log.h"

#ifndef SHATTERLOOP_FONT_PATH
// Turns a TrueType file into distance-field glyphs in an atlas, then places text with them. Load
// must succeed first: it stores metrics, advances and kerning in em units, so Layout can serve any
// text size by multiplying. Layout and MeasureLine walk a line the same way, decoding UTF-8,
// adding kerning against the previous character and then the advance, which keeps the measured
// width in step with the placed quads.
#define SHATTERLOOP_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace sl {

std::string DefaultFontPath() {
    return SHATTERLOOP_FONT_PATH;
}

namespace {

// Appends the whole file to `out` in 64 KiB chunks; an empty file counts as a failure.
bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char buf[1 << 16];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.insert(out.end(), buf, buf + n);
    std::fclose(f);
    return !out.empty();
}

// Decodes one UTF-8 sequence at `i`; malformed bytes read as U+FFFD so layout never stalls.
unsigned NextCodepoint(std::string_view s, size_t& i) {
    // The caller guarantees that i is inside the string, and i moves on by at least one byte.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
    if (extra < 0) return 0xFFFD;
    // The mask strips the length bits from the lead byte: E2 82 AC starts as 2, becomes 0x82 and
    // ends as 0x20AC.
    unsigned cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The offending byte is not consumed, so it is decoded as its own character on the next
        // call.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

// Beyond Latin-1: the few symbols a price or score readout may use.
constexpr unsigned kExtraCodepoints[] = {0x2026, 0x20AC, 0x2022, 0x2212, 0x2605, 0xFFFD};

}  // namespace

bool FontAtlas::Load(const std::string& path, AtlasImage& atlas) {
    ++loads_;
    // Everything from an earlier load is dropped before the file is read, so a failed load leaves
    // no old glyphs behind.
    latin_ = {};
    extra_.clear();
    kern_.clear();
    loaded_ = false;
    std::vector<unsigned char> data;
    if (!ReadFile(path, data)) {
        Log::Error("font " + path + ": cannot read the file; text will not be drawn");
        return false;
    }
    // The font info points into `data` rather than copying it, so the buffer has to outlive every
    // stb call below.
    stbtt_fontinfo font;
    if (!stbtt_InitFont(&font, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0))) {
        Log::Error("font " + path + ": not a TrueType font; text will not be drawn");
        return false;
    }
    const float unit = stbtt_ScaleForMappingEmToPixels(&font, 1.f);  // font units -> em
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&font, &asc, &desc, &gap);
    ascent_ = static_cast<float>(asc) * unit;
    descent_ = static_cast<float>(desc) * unit;
    lineGap_ = static_cast<float>(gap) * unit;
    const float bake = unit * kBakeEm;

    // Returns false just for a character the font lacks. A blank glyph, or one the atlas has no
    // room for, still returns true with its advance set, so text keeps its spacing.
    auto bakeOne = [&](unsigned cp, Glyph& g) -> bool {
        int index = stbtt_FindGlyphIndex(&font, static_cast<int>(cp));
        // Index 0 is the font's missing-glyph shape, accepted for U+FFFD alone so that the
        // replacement character can always be found.
        if (index == 0 && cp != 0xFFFD) return false;
        int adv, lsb;
        stbtt_GetGlyphHMetrics(&font, index, &adv, &lsb);
        g.advance = static_cast<float>(adv) * unit;
        g.present = true;
        int w = 0, h = 0, xoff = 0, yoff = 0;
        // The outline sits at 128 and the value changes by 16 per texel, so it reaches 0 after 8
        // texels, exactly the padding. These numbers must agree with kOnEdge and kValuePerTexel.
        unsigned char* sdf = stbtt_GetGlyphSDF(&font, bake, index, kPadding, 128,
                                               kValuePerTexel * 255.f, &w, &h, &xoff, &yoff);
        if (!sdf) return true;  // a blank glyph such as the space
        AtlasRegion r;
        if (!atlas.Pack(w, h, 1, r)) {
            stbtt_FreeSDF(sdf, nullptr);
            Log::Error("font " + path + ": the glyph atlas is full; some glyphs are missing");
            return true;
        }
        // The bitmap's first row is its top; the atlas grows upwards.
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                uint8_t d = sdf[y * w + x];
                atlas.SetByte(r.x + x, r.y + (h - 1 - y), 255, 255, 255, d);
            }
        }
        stbtt_FreeSDF(sdf, nullptr);
        // One texel matches the padding passed to Pack, so the copy stays within this glyph's own
        // cell.
        atlas.ExtendEdges(r, 1);
        const float inv = 1.f / kBakeEm;
        g.x0 = static_cast<float>(xoff) * inv;
        g.x1 = static_cast<float>(xoff + w) * inv;
        // stb measures yoff downwards from the baseline, while quads have y up. With yoff = -40
        // and h = 50, the top is 40/48 em and the bottom -10/48 em.
        g.y1 = static_cast<float>(-yoff) * inv;
        g.y0 = static_cast<float>(-yoff - h) * inv;
        const float aw = static_cast<float>(atlas.width()), ah = static_cast<float>(atlas.height());
        g.u0 = static_cast<float>(r.x) / aw;
        g.u1 = static_cast<float>(r.x + w) / aw;
        g.v0 = static_cast<float>(r.y) / ah;
        g.v1 = static_cast<float>(r.y + h) / ah;
        g.visible = true;
        return true;
    };

    for (unsigned cp = 32; cp < 256; ++cp) {
        // Skips the control characters between ASCII and the printable part of Latin-1.
        if (cp >= 127 && cp < 160) continue;
        bakeOne(cp, latin_[cp]);
    }
    for (unsigned cp : kExtraCodepoints) {
        Glyph g;
        if (bakeOne(cp, g)) extra_.emplace_back(cp, g);
    }
    kern_.assign(kKernSpan * kKernSpan, 0.f);
    for (unsigned a = kKernFirst; a <= kKernLast; ++a) {
        for (unsigned b = kKernFirst; b <= kKernLast; ++b) {
            int k = stbtt_GetCodepointKernAdvance(&font, static_cast<int>(a), static_cast<int>(b));
            // One row per left character, 95 wide: 'A' then 'V' is entry 33 * 95 + 54 = 3189.
            kern_[(a - kKernFirst) * kKernSpan + (b - kKernFirst)] = static_cast<float>(k) * unit;
        }
    }
    loaded_ = true;
    return true;
}

// Characters that were not baked fall back to '?'. Before a successful load that entry is a blank
// glyph with no advance.
const FontAtlas::Glyph& FontAtlas::Find(unsigned cp) const {
    if (cp < 256 && latin_[cp].present) return latin_[cp];
    for (const auto& e : extra_) {
        if (e.first == cp) return e.second;
    }
    return latin_['?'];
}

// Pairs outside printable ASCII get no kerning. This also covers the start of a line, where
// callers pass 0 as the previous character.
float FontAtlas::Kern(unsigned a, unsigned b) const {
    if (a < kKernFirst || a > kKernLast || b < kKernFirst || b > kKernLast || kern_.empty()) {
        return 0;
    }
    return kern_[(a - kKernFirst) * kKernSpan + (b - kKernFirst)];
}

float FontAtlas::MeasureLine(std::string_view line, float size) const {
    float x = 0;
    unsigned prev = 0;
    for (size_t i = 0; i < line.size();) {
        unsigned cp = NextCodepoint(line, i);
        if (cp == '\n') break;
        x += Kern(prev, cp) + Find(cp).advance;
        prev = cp;
    }
    // The sum is in ems and is scaled once at the end.
    return x * size;
}

TextExtent FontAtlas::Layout(std::string_view text, float size, TextAlign align, float boxWidth,
                             std::vector<GlyphQuad>& out) const {
    TextExtent extent;
    if (!loaded_ || text.empty() || size <= 0) return extent;
    int lines = 1;
    for (char c : text)
        lines += c == '\n';
    // descent_ is normally negative, so subtracting it adds the depth below the baseline.
    const float lineHeight = (ascent_ - descent_ + lineGap_) * size;
    // The block's first baseline, chosen so that the ascent-to-descent band of the block as a
    // whole is centred on zero: digits and capitals then sit in the middle of a button.
    float baseline =
        (static_cast<float>(lines - 1) * lineHeight) * 0.5f - (ascent_ + descent_) * 0.5f * size;
    extent.height = static_cast<float>(lines) * lineHeight;

    size_t start = 0;
    // The `<=` lets a trailing newline produce a last empty line, matching the count in `lines`.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        float width = MeasureLine(line, size);
        extent.width = std::max(extent.width, width);
        // Lines are not wrapped: one wider than the box starts at a negative x when centred or
        // right-aligned.
        float x = align == TextAlign::Left     ? 0.f
                  : align == TextAlign::Center ? (boxWidth - width) * 0.5f
                                               : boxWidth - width;
        unsigned prev = 0;
        for (size_t i = 0; i < line.size();) {
            unsigned cp = NextCodepoint(line, i);
            x += Kern(prev, cp) * size;
            const Glyph& g = Find(cp);
            // Blank glyphs add no quad but still move the pen below.
            if (g.visible) {
                out.push_back({x + g.x0 * size, baseline + g.y0 * size, x + g.x1 * size,
                               baseline + g.y1 * size, g.u0, g.v0, g.u1, g.v1});
            }
            x += g.advance * size;
            prev = cp;
        }
        baseline -= lineHeight;
        if (end == text.size()) break;
        start = end + 1;
    }
    return extent;
}

}  // namespace sl
