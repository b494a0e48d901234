// Width, camera and placement helpers for the HUD widgets.
#include "widgets/widget_layout.h"

#include "core/scene_tags.h"
#include "platform/scene/game_object.h"

void SetWidthWithCurrentAnchors(sl::RectTransform& rect, float width) {
    // The anchors already span part of the parent; the size delta carries only the rest.
    float span = 0;
    if (sl::RectTransform* parent = rect.parentRect()) {
        span = (rect.anchorMax.x - rect.anchorMin.x) * parent->size().x;
    }
    rect.sizeDelta.x = width - span;
}

sl::Camera* FindMainCamera(const sl::Scene& scene) {
    // A walk over the components in creation order: the level makes its camera among the first,
    // so the search ends early however many labels and balls the scene holds by then.
    return scene.FindObjectOfType<sl::Camera>(
        [](const sl::Camera& camera) { return camera.gameObject().CompareTag(kMainCameraTag); });
}

sl::Camera* FindAnyCamera(const sl::Scene& scene) {
    if (sl::Camera* main = FindMainCamera(scene)) return main;
    return scene.FindObjectOfType<sl::Camera>();
}

sl::Vec2 ViewportToCanvas(sl::Vec3 viewport, const sl::RectTransform& canvasRect) {
    return {viewport.x * canvasRect.sizeDelta.x, viewport.y * canvasRect.sizeDelta.y};
}
