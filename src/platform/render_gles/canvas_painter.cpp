// Canvas geometry: canvas units go through each widget's map to the canvas (placed from its
// parent's as the walk comes down), then the canvas scale factor, to framebuffer pixels.
#include "platform/render_gles/canvas_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace sl {

namespace {
constexpr float kTwoPi = 6.2831853f;

float AffineScale(const Affine2& m) {
    return std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
}

// Visits a transform's children in order, asking for the memory each visit reads well before
// it comes: tens of thousands of labels under one parent lie scattered among other objects, and
// each visit reads its transform, then its object's component list, then the list's storage,
// then the components. Each stage is asked for a few siblings after the one it depends on has
// been, so that by the visit every part has come.
template <class Visit>
void VisitChildrenStaged(const Transform& t, Visit&& visit) {
    constexpr int kStride = 4, kStages = 4;
    const ChildRange kids = t.children();
    ChildRange::iterator ahead[kStages];  // [0] the farthest: transforms; [3] components
    for (auto& it : ahead)
        it = kids.begin();
    for (int k = 0; k < kStride * kStages; ++k) {
        for (int s = 0; s < kStages; ++s) {
            if (k < kStride * (kStages - s) && ahead[s] != kids.end()) ++ahead[s];
        }
    }
    for (Transform* child : kids) {
        if (ahead[0] != kids.end()) {
            __builtin_prefetch(*ahead[0]);
            __builtin_prefetch(reinterpret_cast<const char*>(*ahead[0]) + 64);
            ++ahead[0];
        }
        if (ahead[1] != kids.end()) {
            __builtin_prefetch(&(*ahead[1])->gameObject().components());
            ++ahead[1];
        }
        if (ahead[2] != kids.end()) {
            __builtin_prefetch((*ahead[2])->gameObject().components().data());
            ++ahead[2];
        }
        if (ahead[3] != kids.end()) {
            for (const auto& c : (*ahead[3])->gameObject().components()) {
                __builtin_prefetch(c.get());
                __builtin_prefetch(reinterpret_cast<const char*>(c.get()) + 64);
            }
            ++ahead[3];
        }
        visit(*child);
    }
}
}  // namespace

void CanvasPainter::Paint(Canvas& canvas, OverlayBatch& out) {
    canvas.FitToScreen();
    pixelsPerUnit_ = canvas.scaleFactor();
    if (pixelsPerUnit_ <= 0) return;
    if (layoutsFontLoad_ != font_.loads()) {
        // A font loaded again places its glyphs elsewhere: no kept layout holds.
        for (KeptLayout& k : layouts_)
            k.used = false;
        layoutsFontLoad_ = font_.loads();
    }
    Walk(canvas.transform(), 1.f, nullptr, out);
}

void CanvasPainter::Walk(Transform& t, float alpha, const CanvasPlace* parent, OverlayBatch& out) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    const ChildRange kids = t.children();
    // A widget flattened to nothing along either axis maps every point onto a line, which the
    // image and text painters turn away; a label waiting at scale 0 for its pop-up to start is
    // skipped before its components are read.
    const Vec3 scale = t.localScale();
    if (kids.empty() && (scale.x == 0 || scale.y == 0)) return;
    // The first component of each kind, as GetComponent finds it, in one pass over the list
    // (an active object's components are never removed ones).
    CanvasGroup* group = nullptr;
    RectTransform* rt = nullptr;
    Image* img = nullptr;
    Text* txt = nullptr;
    for (const auto& c : o.components()) {
        const uint8_t role = roles_.Of(*c);
        if (role == 0) continue;
        if ((role & kRoleGroup) && !group) group = static_cast<CanvasGroup*>(c.get());
        if ((role & kRoleRect) && !rt) rt = static_cast<RectTransform*>(c.get());
        if ((role & kRoleImage) && !img) img = static_cast<Image*>(c.get());
        if ((role & kRoleText) && !txt) txt = static_cast<Text*>(c.get());
    }
    if (group && group->enabled()) alpha *= group->alpha;
    if (alpha <= 0.002f) return;  // a group multiplies, so nothing below can show
    // Each rectangle is placed from its parent's, as the walk comes down, rather than through
    // the whole chain of parents again for every widget; a child of an object without a
    // rectangle has no parent rectangle, as RectTransform::parentRect says.
    CanvasPlace place;
    if (rt) {
        const bool image = img && img->enabled();
        const bool text = txt && txt->enabled();
        if (image || text || !kids.empty()) place = rt->PlaceUnder(parent);
        if (image) PaintImage(*img, place, alpha, out);
        if (text) PaintText(*txt, place, alpha, out);
    }
    if (kids.empty()) return;
    const CanvasPlace* under = rt ? &place : nullptr;
    VisitChildrenStaged(t, [&](Transform& child) { Walk(child, alpha, under, out); });
}

void CanvasPainter::PaintImage(Image& image, const CanvasPlace& place, float alpha,
                               OverlayBatch& out) {
    Color color = image.color;
    color.a *= alpha;
    if (color.a <= 0.002f) return;
    const Rect r = place.rect;
    if (r.width <= 0 || r.height <= 0) return;
    const Affine2& m = place.toCanvas;
    if (AffineScale(m) < 1e-6f) return;
    const float f = pixelsPerUnit_;
    auto pixel = [&](float x, float y) { return m.Apply({x, y}) * f; };

    const Sprite& s = sprites_.Find(image.sprite);
    OverlayStyle style;
    // Buttons grey themselves out through their own material instance.
    style.grey = std::clamp(image.material().GetFloat(prop::kFactor, 0.f), 0.f, 1.f);
    const float fill = std::clamp(image.fillAmount, 0.f, 1.f);

    if (image.fillMethod == FillMethod::Radial360 && fill < 1.f) {
        if (fill <= 0.f) return;
        // A pie from twelve o'clock, in the rectangle's own normalised square, so the boundary
        // corners sit at the eighth turns.
        const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
        const float hx = r.width * 0.5f, hy = r.height * 0.5f;
        const float dirSign = image.fillClockwise ? 1.f : -1.f;
        auto boundary = [&](float angle) {
            float dx = std::sin(angle) * dirSign, dy = std::cos(angle);
            float k = 1.f / std::max(std::fabs(dx), std::fabs(dy));
            return Vec2{cx + dx * k * hx, cy + dy * k * hy};
        };
        auto uv = [&](Vec2 p) {
            return Vec2{s.u0 + (p.x - r.x) / r.width * (s.u1 - s.u0),
                        s.v0 + (p.y - r.y) / r.height * (s.v1 - s.v0)};
        };
        const float sweep = fill * kTwoPi;
        float angles[6];
        int n = 0;
        angles[n++] = 0;
        for (int k = 0; k < 4; ++k) {
            float corner = (0.125f + 0.25f * static_cast<float>(k)) * kTwoPi;
            if (corner < sweep) angles[n++] = corner;
        }
        angles[n++] = sweep;
        const Vec2 c{cx, cy};
        for (int i = 0; i + 1 < n; ++i) {
            Vec2 a = boundary(angles[i]), b = boundary(angles[i + 1]);
            const Vec2 local[4] = {c, a, b, b};
            Vec2 p[4], t[4];
            for (int k = 0; k < 4; ++k) {
                p[k] = pixel(local[k].x, local[k].y);
                t[k] = uv(local[k]);
            }
            out.Quad(p, t, color, style);
        }
        return;
    }

    // Nine-slice columns and rows (one of each for an unsliced sprite), cropped on the right
    // for a horizontal fill.
    float xs[4], ys[4], us[4], vs[4];
    int cells;
    if (s.borderUnits > 0) {
        const float b = std::min({s.borderUnits, r.width * 0.5f, r.height * 0.5f});
        const float bu = s.borderUv * (s.u1 - s.u0), bv = s.borderUv * (s.v1 - s.v0);
        xs[0] = r.x, xs[1] = r.x + b, xs[2] = r.x + r.width - b, xs[3] = r.x + r.width;
        ys[0] = r.y, ys[1] = r.y + b, ys[2] = r.y + r.height - b, ys[3] = r.y + r.height;
        us[0] = s.u0, us[1] = s.u0 + bu, us[2] = s.u1 - bu, us[3] = s.u1;
        vs[0] = s.v0, vs[1] = s.v0 + bv, vs[2] = s.v1 - bv, vs[3] = s.v1;
        cells = 3;
    } else {
        xs[0] = r.x, xs[1] = r.x + r.width;
        ys[0] = r.y, ys[1] = r.y + r.height;
        us[0] = s.u0, us[1] = s.u1;
        vs[0] = s.v0, vs[1] = s.v1;
        cells = 1;
    }
    const float xMax =
        image.fillMethod == FillMethod::Horizontal ? r.x + r.width * fill : r.x + r.width;
    if (xMax <= r.x) return;
    for (int i = 0; i < cells; ++i) {
        float x0 = xs[i], x1 = xs[i + 1], u0 = us[i], u1 = us[i + 1];
        if (x1 - x0 <= 1e-4f) continue;
        if (x0 >= xMax) break;
        if (x1 > xMax) {
            u1 = u0 + (u1 - u0) * (xMax - x0) / (x1 - x0);
            x1 = xMax;
        }
        for (int j = 0; j < cells; ++j) {
            float y0 = ys[j], y1 = ys[j + 1];
            if (y1 - y0 <= 1e-4f) continue;
            const Vec2 p[4] = {pixel(x0, y0), pixel(x0, y1), pixel(x1, y1), pixel(x1, y0)};
            out.Quad(p, u0, vs[j], u1, vs[j + 1], color, style);
        }
    }
}

const std::vector<GlyphQuad>& CanvasPainter::LayoutOf(const Text& text, float boxWidth) {
    // Keyed by everything the layout reads, so a label keeps its glyphs until its string, size,
    // alignment or width changes, and the many labels that show the same string share them.
    uint32_t bits[2];
    std::memcpy(&bits[0], &text.fontSize, sizeof bits[0]);
    std::memcpy(&bits[1], &boxWidth, sizeof bits[1]);
    uint64_t h = 1469598103934665603ull;
    for (char c : text.text)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h = (h ^ bits[0]) * 1099511628211ull;
    h = (h ^ bits[1]) * 1099511628211ull;
    const uint64_t align = static_cast<unsigned>(text.align);
    h = (h ^ align) * 1099511628211ull;
    KeptLayout& k = layouts_[static_cast<size_t>(h >> 32) % layouts_.size()];
    if (k.used && k.fontSizeBits == bits[0] && k.boxWidthBits == bits[1] && k.align == text.align &&
        k.text == text.text) {
        return k.glyphs;
    }
    k.used = true;
    k.fontSizeBits = bits[0];
    k.boxWidthBits = bits[1];
    k.align = text.align;
    k.text = text.text;
    k.glyphs.clear();
    font_.Layout(text.text, text.fontSize, text.align, boxWidth, k.glyphs);
    return k.glyphs;
}

void CanvasPainter::PaintText(const Text& text, const CanvasPlace& place, float alpha,
                              OverlayBatch& out) {
    if (text.text.empty() || text.fontSize <= 0) return;
    Color color = text.color;
    color.a *= alpha;
    if (color.a <= 0.002f) return;
    const Affine2& m = place.toCanvas;
    const float scale = AffineScale(m);
    if (scale < 1e-6f) return;
    const Rect r = place.rect;
    const std::vector<GlyphQuad>& glyphs = LayoutOf(text, r.width);
    OverlayStyle style;
    style.mode = 1;
    style.softness = FontAtlas::DistancePerPixel(text.fontSize * scale * pixelsPerUnit_);
    style.outline = text.outline ? FontAtlas::OutlineEdge(kOutlineEm) : 0.f;
    const OverlayColor packed = OverlayBatch::Pack(color);
    const float f = pixelsPerUnit_;
    const float ox = r.x, oy = r.y + r.height * 0.5f;
    for (const GlyphQuad& g : glyphs) {
        const Vec2 p[4] = {m.Apply({ox + g.x0, oy + g.y0}) * f, m.Apply({ox + g.x0, oy + g.y1}) * f,
                           m.Apply({ox + g.x1, oy + g.y1}) * f,
                           m.Apply({ox + g.x1, oy + g.y0}) * f};
        out.Quad(p, g.u0, g.v0, g.u1, g.v1, packed, style);
    }
    glyphs_ += static_cast<int>(glyphs.size());
}

}  // namespace sl
