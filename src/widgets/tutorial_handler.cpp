// Tutorial steps and the pointer hand.
#include "widgets/tutorial_handler.h"

#include "platform/engine/engine.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas.h"
#include "widgets/widget_layout.h"

namespace {
// Ids of the endless hand tweens. The handler starts each tween under its own id and cancels it by
// that id when the game reports the step done, so that one step's motion does not run on into the
// next.
constexpr int kPulseId = 10, kMergeDragId = 11, kCellDragId = 12;
}

void TutorialHandlerUI::Start() {
    if (!HandImage) return;
    sl::TweenLocalScale(HandImage->transform(), {1.2f, 1.2f, 1}, 0.45f)
        .SetEase(sl::Ease::InCubic)
        .SetLoops(-1, sl::LoopType::PingPong)
        .SetId(kPulseId);
}

void TutorialHandlerUI::Update() {
    sl::RectTransform* button = nullptr;
    if (TutorialStep == ETutorialStep::ADD_NUMBER) button = AddNumberButton.Get();
    if (TutorialStep == ETutorialStep::START_FIGHT) button = StartFightButton.Get();
    // The two drag steps choose no button, so this returns and leaves the hand's position to the
    // drag tween; otherwise both would write it.
    if (!button || !HandImage) return;
    // The HUD's canvas, through the rectangle the HUD handed over at its start.
    sl::RectTransform* canvasRect = CanvasRectTransform.Get();
    auto* canvas = canvasRect ? canvasRect->gameObject().GetComponent<sl::Canvas>() : nullptr;
    if (!canvas) return;
    // The button's corners in screen pixels, as a screen-space canvas reports them.
    sl::Vec2 c[4];
    button->GetWorldCorners(c);
    float f = canvas->scaleFactor();
    float x = (c[0].x + c[1].x + c[2].x + c[3].x) / 4 * f;
    float y = (c[0].y + c[1].y + c[2].y + c[3].y) / 4 * f;
    // The scale factor cancels out for the centre and stays only in the offset: at a factor of 2
    // the hand lies 10 units to the right of the averaged corners.
    HandImage->SetAnchoredPosition({(x + 20) / f, y / f});
}

sl::Vec2 TutorialHandlerUI::CanvasPoint(sl::Transform* t) const {
    sl::Camera* cam = FindMainCamera(engine().scene());
    // Without the object, the canvas or the camera the drag still runs, with a default point at
    // that end.
    if (!t || !CanvasRectTransform || !cam) return {};
    return ViewportToCanvas(cam->WorldToViewportPoint(t->position() + sl::Vec3{0, 1, 0}),
                            *CanvasRectTransform);
}

void TutorialHandlerUI::StartDrag(int id) {
    if (!HandImage) return;
    sl::RectTransform* hand = HandImage.Get();
    hand->SetAnchoredPosition(Pos1);
    // The tween repeats until it is cancelled and writes the hand's position all the while, so the
    // next step has to cancel it by id before it starts its own.
    sl::TweenVector2(
        *hand, [hand] { return hand->anchoredPosition(); },
        [hand](sl::Vec2 v) { hand->SetAnchoredPosition(v); }, Pos2, 1.4f)
        .SetDelay(0.3f)
        .SetEase(sl::Ease::OutCubic)
        .SetLoops(-1, sl::LoopType::Restart)
        .SetId(id);
}

void TutorialHandlerUI::OnClickedAddNumber() {
    TutorialStep = ETutorialStep::MERGING;
    sl::CancelTweens(kPulseId);
    // Both points are taken once, so SetTransforms has to come before the click, and objects that
    // move later do not bend the drag.
    Pos1 = CanvasPoint(Number1.Get());
    Pos2 = CanvasPoint(Number2.Get());
    StartDrag(kMergeDragId);
}

void TutorialHandlerUI::OnMergedNumbers() {
    sl::CancelTweens(kMergeDragId);
    TutorialStep = ETutorialStep::PROJECTILE_CELL;
    Pos1 = CanvasPoint(Number1.Get());
    Pos2 = CanvasPoint(ProjCell.Get());
    StartDrag(kCellDragId);
}

void TutorialHandlerUI::OnMoveToProjCell() {
    sl::CancelTweens(kCellDragId);
    TutorialStep = ETutorialStep::START_FIGHT;
    if (StartFightButton) StartFightButton->gameObject().SetActive(true);
}

void TutorialHandlerUI::OnTutorialCompleted() {
    gameObject().SetActive(false);
}

void HandUI::Start() {
    m_HandRect = gameObject().GetComponent<sl::RectTransform>();
    if (m_HandRect) m_ParentCanvas = m_HandRect->parentRect();
    // Hidden before the platform test, so the cursor goes on mobile as well, where the hand then
    // switches itself off.
    engine().SetCursorVisible(false);
    if (IsMobilePlatform) gameObject().SetActive(false);
}

void HandUI::Update() {
    if (!m_HandRect || !m_ParentCanvas) return;
    const sl::Screen& s = engine().screen();
    sl::Vec2 mouse = engine().input().pointerPosition();
    sl::Vec2 size = m_ParentCanvas->size();
    // Scales screen pixels to the parent's units: a pointer at 960 of 1920 pixels over a parent
    // 1280 wide gives x = 640.
    m_HandRect->SetAnchoredPosition({mouse.x / static_cast<float>(s.width) * size.x,
                                     mouse.y / static_cast<float>(s.height) * size.y});
}
