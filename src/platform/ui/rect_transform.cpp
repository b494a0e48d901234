// Layout of widget rectangles inside their parents.
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"

namespace sl {

// Works out where a widget lies from its anchors, pivot, size delta and transform. PlaceUnder does
// the sums for one level, and Place climbs to the topmost rectangle and applies it on the way back
// down; the corner and hit tests use the resulting map. Nothing is cached, so each call climbs the
// parents again and sees the latest values.
void RectTransform::Stretch(float inset) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    pivot = {0.5f, 0.5f};
    SetAnchoredPosition({});
    // The size delta adds to the span of the anchors: an inset of 20 in a parent 1080 wide gives
    // 1080 - 40 = 1040, centred with 20 free on each side.
    sizeDelta = {-2 * inset, -2 * inset};
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    // Only the direct parent is asked, so a parent object without a rectangle ends the chain even
    // if one further up has one.
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    // The search begins at the widget's own object, and the nearest canvas wins.
    for (Transform* t = &transform(); t; t = t->parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    }
    return nullptr;
}

Vec2 RectTransform::size() const {
    RectTransform* p = parentRect();
    if (!p) return sizeDelta;
    Vec2 ps = p->size();
    return {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x,
            (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Affine2 RectTransform::LocalToCanvas() const {
    return Place().toCanvas;
}

CanvasPlace RectTransform::Place() const {
    RectTransform* p = parentRect();
    if (!p) return PlaceUnder(nullptr);
    const CanvasPlace parent = p->Place();
    return PlaceUnder(&parent);
}

CanvasPlace RectTransform::PlaceUnder(const CanvasPlace* parent) const {
    CanvasPlace out;
    const Vec2 anchored = anchoredPosition();
    Vec2 pos = anchored;
    Affine2 up;
    if (parent) {
        const Vec2 ps = parent->size;
        out.size = {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x,
                    (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
        const Rect& pr = parent->rect;
        Vec2 aMin{pr.x + anchorMin.x * pr.width, pr.y + anchorMin.y * pr.height};
        Vec2 aMax{pr.x + anchorMax.x * pr.width, pr.y + anchorMax.y * pr.height};
        // The pivot picks the point between the anchors that the position is measured from. In a
        // parent 200 wide with a centred pivot, anchors 0 and 1 lie at -100 and 100, so a pivot x
        // of 0.25 gives -50.
        Vec2 ref{aMin.x + (aMax.x - aMin.x) * pivot.x, aMin.y + (aMax.y - aMin.y) * pivot.y};
        pos = ref + anchored;
        up = parent->toCanvas;
    } else {
        out.size = sizeDelta;
    }
    out.rect = {-pivot.x * out.size.x, -pivot.y * out.size.y, out.size.x, out.size.y};
    Vec3 s = transform().localScale();
    float angle = transform().localEulerAngles().z * kDegToRad;
    // Most widgets are untilted; the cosine of a zero angle is one and its sine the angle itself
    // (keeping the sign of a negative zero), so the sums below come out the same.
    float cs = 1, sn = angle;
    if (angle != 0) cs = std::cos(angle), sn = std::sin(angle);
    // Scales first, then turns about the pivot, then moves the pivot to its place in the parent.
    Affine2 local{cs * s.x, sn * s.x, -sn * s.y, cs * s.y, pos.x, pos.y};
    // The parent's map stands on the left because it must apply after the local one.
    out.toCanvas = up * local;
    return out;
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
    Rect r = rect();
    Affine2 m = LocalToCanvas();
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.x, r.y + r.height});
    out[2] = m.Apply({r.x + r.width, r.y + r.height});
    out[3] = m.Apply({r.x + r.width, r.y});
}

bool RectTransform::ContainsCanvasPoint(Vec2 p) const {
    // Inverse-map the point into local space, so tilted and scaled widgets hit-test right.
    Affine2 m = LocalToCanvas();
    float det = m.a * m.d - m.b * m.c;
    // A widget scaled to zero on either axis has no inverse map and catches nothing.
    if (std::fabs(det) < 1e-12f) return false;
    float x = p.x - m.tx, y = p.y - m.ty;
    // Inverse of the 2 x 2 part, after the shift is taken off. With scale 2 and tx 100, a point at
    // x 150 gives 2 * 50 / 4 = 25.
    Vec2 local{(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det};
    return rect().Contains(local);
}

}  // namespace sl
