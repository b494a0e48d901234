// The value popup and its creation on the HUD canvas.
#include "widgets/collectable_value_ui.h"

#include <cstdint>
#include <string>

#include "hud/main_canvas.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/scene/log.h"
#include "widgets/widget_layout.h"

// Formats a signed number for a popup and keeps the popup over a moving object. SetBone supplies
// the bone and the canvas rectangle that Update reads every frame, while Start launches the
// routine that ends the popup.
void CollectableValueUI::SetValueText(int Value) {
    sl::Log::Info("Value = " + std::to_string(Value));
    // Widened first: the magnitude of the lowest int does not fit in an int.
    const int64_t wide = Value;
    const std::string digits = std::to_string(wide < 0 ? -wide : wide);
    if (sl::Text* text = m_ValueText.Get()) text->text = (Value >= 0 ? "+" : "-") + digits;
}

void CollectableValueUI::SetBone(sl::Transform* Bone, MainCanvas* Canvas) {
    // A null canvas clears the rectangle, and Update then leaves the popup where it is.
    m_MainCanvasRect = Canvas ? Canvas->gameObject().GetComponent<sl::RectTransform>() : nullptr;
    m_Bone = Bone;
}

sl::Camera* CollectableValueUI::GetCamera() const {
    return FindAnyCamera(engine().scene());
}

void CollectableValueUI::Start() {
    StartCoroutine(Enum_HideText());
}

void CollectableValueUI::Update() {
    sl::Camera* camera = GetCamera();
    sl::Transform* bone = m_Bone.Get();
    sl::RectTransform* canvasRect = m_MainCanvasRect.Get();
    auto* rect = gameObject().GetComponent<sl::RectTransform>();
    // A missing piece skips only this frame's move; the hide routine runs on regardless.
    if (!camera || !bone || !canvasRect || !rect) return;
    // The bone's world position becomes a viewport point first, then a place on the canvas
    // rectangle.
    rect->SetAnchoredPosition(
        ViewportToCanvas(camera->WorldToViewportPoint(bone->position()), *canvasRect));
}

sl::Routine CollectableValueUI::Enum_HideText() {
    co_await sl::WaitForSeconds(0.5f);
    engine().scene().Destroy(&gameObject());
}
