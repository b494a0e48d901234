// A widget rectangle: anchors in the parent's rectangle, pivot, anchored position, size delta.
// Scale and the tilt about the screen axis come from the object's transform (local scale and
// the z Euler angle). Corners are given in canvas units, y up, from the canvas's lower left.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/transform.h"

namespace sl {

class Canvas;

// A rectangle on the canvas.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // lower-left corner and size
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
};

// 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
};

// Where a rectangle lies: its size, its own rectangle (pivot at the origin) and its map from
// local space to canvas space.
struct CanvasPlace {
    Vec2 size;
    Rect rect;
    Affine2 toCanvas;
};

// A widget's rectangle within its parent's: anchors, pivot, position and size.
class RectTransform : public Component {
  public:
    // Given, not defaulted: every field has its start value below, and with a defaulted one the
    // value-initialisation of AddComponent would first clear the whole record, once for every
    // label a contact makes.
    RectTransform() {}

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};

    // Where the pivot sits from the anchors' reference point. A pop-up's rise drives it without
    // writing it (see RisingPoint): read it through here, never from a copy kept across frames.
    Vec2 anchoredPosition() const { return anchoredPosition_.value(); }
    void SetAnchoredPosition(Vec2 p) { anchoredPosition_.Set(p); }
    // The anchored position itself, for a pop-up to drive.
    RisingPoint& anchoredPoint() { return anchoredPosition_; }

    // Convenience: anchor both corners at one point of the parent.
    void SetAnchor(Vec2 anchor) { anchorMin = anchorMax = anchor; }
    // Stretches over the whole parent, with `inset` canvas units kept free on every side.
    void Stretch(float inset = 0);

    // Own size in canvas units (before scale).
    Vec2 size() const;
    // Own rectangle in local space: the pivot at the origin.
    Rect rect() const;
    // Local space to canvas space, through every parent rectangle, scale and tilt.
    Affine2 LocalToCanvas() const;
    // Size, rectangle and map to the canvas, through every parent rectangle.
    CanvasPlace Place() const;
    // The same given the parent rectangle's place (nullptr when the parent object has no
    // rectangle), so a walk down the tree places each widget from its parent's in one step.
    CanvasPlace PlaceUnder(const CanvasPlace* parent) const;
    // Lower left, upper left, upper right, lower right, in canvas units.
    void GetWorldCorners(Vec2 out[4]) const;
    bool ContainsCanvasPoint(Vec2 p) const;

    RectTransform* parentRect() const;
    // The canvas this rectangle lies on, or nullptr.
    Canvas* canvas() const;

  private:
    RisingPoint anchoredPosition_;
};

}  // namespace sl
