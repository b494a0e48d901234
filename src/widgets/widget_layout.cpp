// Width, camera and placement helpers for the HUD widgets.
#include "widgets/widget_layout.h"

#include "platform/scene/game_object.h"
#include "playfield/main_camera.h"

void SetWidthWithCurrentAnchors(sl::RectTransform& rect, float width) {
    // The anchors already span part of the parent; the size delta carries only the rest.
    float span = 0;
    if (sl::RectTransform* parent = rect.parentRect()) {
        span = (rect.anchorMax.x - rect.anchorMin.x) * parent->size().x;
    }
    rect.sizeDelta.x = width - span;
}

sl::Camera* FindMainCamera(const sl::Scene& scene) {
    MainCamera* main = scene.FindObjectOfType<MainCamera>();
    return main ? main->gameObject().GetComponent<sl::Camera>() : nullptr;
}

sl::Camera* FindAnyCamera(const sl::Scene& scene) {
    if (sl::Camera* main = FindMainCamera(scene)) return main;
    return scene.FindObjectOfType<sl::Camera>();
}

sl::Vec2 ViewportToCanvas(sl::Vec3 viewport, const sl::RectTransform& canvasRect) {
    return {viewport.x * canvasRect.sizeDelta.x, viewport.y * canvasRect.sizeDelta.y};
}
