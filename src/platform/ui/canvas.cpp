// Canvas scaling to the screen.
#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace sl {

float Canvas::scaleFactor() const {
    const Screen& s = engine().screen();
    return std::min(static_cast<float>(s.width) / referenceResolution.x,
                    static_cast<float>(s.height) / referenceResolution.y);
}

Vec2 Canvas::size() const {
    const Screen& s = engine().screen();
    float f = scaleFactor();
    if (f <= 0) return referenceResolution;
    return {static_cast<float>(s.width) / f, static_cast<float>(s.height) / f};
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
    rt->anchoredPosition = {s.x / 2, s.y / 2};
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
