// The radial gauge and its creation on the HUD canvas.
#include "widgets/radial_progress_panel.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "widgets/widget_layout.h"

// Drives a circular gauge through an image's fill amount and moves it over a world point,
// projected by the main camera into canvas units. The canvas rectangle has to be handed over
// before SetPosition has any effect, while the fill amount needs only the image.
void RadialProgressPanel::Start() {
    RectComp = gameObject().GetComponent<sl::RectTransform>();
}

sl::RectTransform* RadialProgressPanel::GetRectComp() {
    // Looked up on demand, since SetPosition may be called before Start has filled the field, and
    // kept for later calls.
    if (!RectComp) RectComp = gameObject().GetComponent<sl::RectTransform>();
    return RectComp.Get();
}

void RadialProgressPanel::SetProgress(float Progress) {
    if (sl::Image* image = ProgressBarImage.Get())
        image->fillAmount = std::clamp(Progress, 0.f, 1.f);
}

void RadialProgressPanel::SetPosition(sl::Vec3 Transform3DPos) {
    if (!gameObject().activeInHierarchy()) return;
    sl::Camera* camera = FindMainCamera(engine().scene());
    sl::RectTransform* canvasRect = ParentCanvasRect.Get();
    sl::RectTransform* rect = GetRectComp();
    if (!camera || !canvasRect || !rect) return;
    rect->SetAnchoredPosition(
        ViewportToCanvas(camera->WorldToViewportPoint(Transform3DPos), *canvasRect));
}

void RadialProgressPanel::SetParentCanvasRect(sl::RectTransform* Value) {
    ParentCanvasRect = Value;
}

void RadialProgressPanel::Show() {
    gameObject().SetActive(true);
}

void RadialProgressPanel::Hide() {
    gameObject().SetActive(false);
}
