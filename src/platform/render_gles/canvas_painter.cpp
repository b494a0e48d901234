// Canvas geometry: canvas units go through each widget's LocalToCanvas affine, then the
// canvas scale factor, to framebuffer pixels.
#include "platform/render_gles/canvas_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/render_gles/child_walk.h"
#include "platform/scene/game_object.h"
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
}  // namespace

void CanvasPainter::Paint(Canvas& canvas, OverlayBatch& out) {
    canvas.FitToScreen();
    pixelsPerUnit_ = canvas.scaleFactor();
    if (pixelsPerUnit_ <= 0) return;
    Walk(canvas.transform(), 1.f, out);
}

void CanvasPainter::Walk(Transform& t, float alpha, OverlayBatch& out) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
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
    if (rt) {
        if (img && img->enabled()) PaintImage(*img, *rt, alpha, out);
        if (txt && txt->enabled()) PaintText(*txt, *rt, alpha, out);
    }
    VisitChildrenAhead(t, [&](Transform& child) { Walk(child, alpha, out); });
}

void CanvasPainter::PaintImage(Image& image, const RectTransform& rt, float alpha,
                               OverlayBatch& out) {
    Color color = image.color;
    color.a *= alpha;
    if (color.a <= 0.002f) return;
    const Rect r = rt.rect();
    if (r.width <= 0 || r.height <= 0) return;
    const Affine2 m = rt.LocalToCanvas();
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

void CanvasPainter::PaintText(const Text& text, const RectTransform& rt, float alpha,
                              OverlayBatch& out) {
    if (text.text.empty() || text.fontSize <= 0) return;
    Color color = text.color;
    color.a *= alpha;
    if (color.a <= 0.002f) return;
    const Affine2 m = rt.LocalToCanvas();
    const float scale = AffineScale(m);
    if (scale < 1e-6f) return;
    const Rect r = rt.rect();
    glyphScratch_.clear();
    font_.Layout(text.text, text.fontSize, text.align, r.width, glyphScratch_);
    OverlayStyle style;
    style.mode = 1;
    style.softness = FontAtlas::DistancePerPixel(text.fontSize * scale * pixelsPerUnit_);
    style.outline = text.outline ? FontAtlas::OutlineEdge(kOutlineEm) : 0.f;
    const float f = pixelsPerUnit_;
    const float ox = r.x, oy = r.y + r.height * 0.5f;
    for (const GlyphQuad& g : glyphScratch_) {
        const Vec2 p[4] = {m.Apply({ox + g.x0, oy + g.y0}) * f, m.Apply({ox + g.x0, oy + g.y1}) * f,
                           m.Apply({ox + g.x1, oy + g.y1}) * f,
                           m.Apply({ox + g.x1, oy + g.y0}) * f};
        out.Quad(p, g.u0, g.v0, g.u1, g.v1, color, style);
    }
    glyphs_ += static_cast<int>(glyphScratch_.size());
}

}  // namespace sl
