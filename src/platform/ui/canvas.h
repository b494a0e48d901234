// The canvas: the root of a heads-up display. Its rectangle covers the screen in canvas
// units; a 1080 x 1920 reference resolution is scaled to fit the screen whole.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

namespace sl {

class Canvas : public Component {
  public:
    Vec2 referenceResolution{1080, 1920};

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // Canvas size in canvas units; never smaller than the reference in either direction.
    Vec2 size() const;
    // The part of the canvas that no notch or system bar covers, in canvas units.
    Rect SafeRect() const;
    // Fits the canvas's own rectangle to the screen; done on creation and by the renderer.
    void FitToScreen();
    RectTransform* rectTransform() const;

    Vec2 ScreenToCanvas(Vec2 screenPixels) const;
    Vec2 CanvasToScreen(Vec2 canvasUnits) const;

    void Awake() override;
};

}  // namespace sl
