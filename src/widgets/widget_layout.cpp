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

namespace {
// The first active object under `node`, itself included, that carries `tag`; a switched-off
// object hides its whole subtree, as in the engine's own searches.
sl::GameObject* FindActiveWithTag(sl::GameObject& node, const char* tag) {
    if (!node.activeInHierarchy()) return nullptr;
    if (node.CompareTag(tag)) return &node;
    for (sl::Transform* child : node.transform().children())
        if (sl::GameObject* found = FindActiveWithTag(child->gameObject(), tag)) return found;
    return nullptr;
}
}  // namespace

sl::Camera* FindMainCamera(const sl::Scene& scene) {
    for (sl::GameObject* root : scene.RootObjects())
        if (sl::GameObject* main = FindActiveWithTag(*root, kMainCameraTag))
            return main->GetComponent<sl::Camera>();
    return nullptr;
}

sl::Camera* FindAnyCamera(const sl::Scene& scene) {
    if (sl::Camera* main = FindMainCamera(scene)) return main;
    return scene.FindObjectOfType<sl::Camera>();
}

sl::Vec2 ViewportToCanvas(sl::Vec3 viewport, const sl::RectTransform& canvasRect) {
    return {viewport.x * canvasRect.sizeDelta.x, viewport.y * canvasRect.sizeDelta.y};
}
