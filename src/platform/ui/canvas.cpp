// Canvas scaling to the screen.
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace sl {

// Converts between screen pixels and canvas units with one scale for both axes, the smaller of the
// width and height ratios. With the default 1080 x 1920 reference, a 1080 x 2400 screen gives
// min(1, 1.25) = 1 and a canvas of 1080 x 2400, so the spare room goes to the longer side. The
// other methods derive from this factor and read the screen afresh on each call.
float Canvas::scaleFactor() const {
    const Screen& s = gameObject().scene().screen();
    return std::min(static_cast<float>(s.width) / referenceResolution.x,
                    static_cast<float>(s.height) / referenceResolution.y);
}

Vec2 Canvas::size() const {
    const Screen& s = gameObject().scene().screen();
    float f = scaleFactor();
    // A screen with a zero side gives factor 0, which must not reach the divisions below.
    if (f <= 0) return referenceResolution;
    return {static_cast<float>(s.width) / f, static_cast<float>(s.height) / f};
}

Rect Canvas::SafeRect() const {
    const Screen& s = gameObject().scene().screen();
    Vec2 full = size();
    float f = scaleFactor();
    if (f <= 0) return {0, 0, full.x, full.y};
    float left = static_cast<float>(s.safeLeft) / f, right = static_cast<float>(s.safeRight) / f;
    float top = static_cast<float>(s.safeTop) / f, bottom = static_cast<float>(s.safeBottom) / f;
    // Canvas y runs up, so the bottom inset is the rectangle's y. Insets wider than the canvas
    // give size zero, not a negative one.
    return {left, bottom, std::max(0.f, full.x - left - right),
            std::max(0.f, full.y - top - bottom)};
}

RectTransform* Canvas::rectTransform() const {
    return gameObject().GetComponent<RectTransform>();
}

void Canvas::FitToScreen() {
    RectTransform* rt = rectTransform();
    if (!rt) rt = gameObject().AddComponent<RectTransform>();
    Vec2 s = size();
    rt->pivot = {0.5f, 0.5f};
    rt->sizeDelta = s;
    // With no parent rectangle the anchored position is where the pivot lands, so a centred pivot
    // at half the size puts the lower left corner at (0, 0).
    rt->SetAnchoredPosition({s.x / 2, s.y / 2});
}

void Canvas::Awake() {
    FitToScreen();
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
    float f = scaleFactor();
    return {p.x / f, p.y / f};
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
    float f = scaleFactor();
    return {p.x * f, p.y * f};
}

}  // namespace sl
