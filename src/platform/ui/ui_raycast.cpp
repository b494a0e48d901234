// Walks every canvas in drawing order and keeps the last hit, which is drawn on top.
#include "platform/ui/ui_raycast.h"

#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"

namespace sl {

namespace {
// Finds what a screen point hits by walking each active root canvas, a parent before its children
// and siblings in order. Every widget that catches the point overwrites the shared hit, so the
// last one visited stands.
void Walk(Transform& t, Vec2 p, bool interactable, UiHit& hit) {
    GameObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    if (auto* g = o.GetComponent<CanvasGroup>(); g && g->isActiveAndEnabled()) {
        // Once a group turns this off, no group further down can turn it on again. It is passed by
        // value, so siblings are unaffected.
        interactable = interactable && g->interactable;
    }
    auto* rt = o.GetComponent<RectTransform>();
    if (rt && interactable) {
        auto* b = o.GetComponent<Button>();
        auto* img = o.GetComponent<Image>();
        bool catches = (b && b->usable()) || (img && img->raycastTarget && img->enabled());
        if (catches && rt->ContainsCanvasPoint(p)) {
            // A catching image without a usable button clears a button found earlier, so a panel
            // covers the buttons beneath it.
            hit.button = b && b->usable() ? b : nullptr;
            hit.blocked = true;
        }
    }
    for (Transform* c : t.children())
        Walk(*c, p, interactable, hit);
}
}  // namespace

UiHit RaycastUi(Scene& scene, Vec2 screenPixels) {
    UiHit hit;
    for (GameObject* root : scene.RootObjects()) {
        auto* canvas = root->GetComponent<Canvas>();
        if (!canvas || !root->activeInHierarchy()) continue;
        // Each canvas converts the point with its own scale.
        Walk(root->transform(), canvas->ScreenToCanvas(screenPixels), true, hit);
    }
    return hit;
}

}  // namespace sl
