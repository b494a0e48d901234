// RadialProgressPanel: a circular gauge (an image's fill amount) placed on the HUD over a point
// of the world and shown or hidden by its caller. The HUD canvas makes them from its template.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

// Placement expects the panel anchored at the lower-left corner of a screen-space canvas, so
// that the viewport point times the canvas size lands on the world point.
class RadialProgressPanel : public sl::Component {
  public:
    sl::Ref<sl::Image> ProgressBarImage;

    // The fill amount is kept within 0..1, as the toolkit's own images would keep it.
    void SetProgress(float Progress);
    // Places the panel over a world point through the main camera; ignored while hidden,
    // without a main camera or without a canvas rectangle.
    void SetPosition(sl::Vec3 Transform3DPos);
    void SetParentCanvasRect(sl::RectTransform* Value);
    // Fill amount and position stay as they are while hidden.
    void Show();
    void Hide();

    void Start() override;

  private:
    sl::RectTransform* GetRectComp();

    sl::Ref<sl::RectTransform> ParentCanvasRect;
    sl::Ref<sl::RectTransform> RectComp;
};
