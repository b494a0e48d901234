// The tutorial hand: pulses over a button, or drags between two points, step by step; and the
// hand that stands in for the mouse pointer on desktops.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

// The tutorial's steps in their order, and NONE for no step.
enum class ETutorialStep : int32_t {
    ADD_NUMBER = 0,
    MERGING = 1,
    PROJECTILE_CELL = 2,
    START_FIGHT = 3,
    NONE = 4
};

// Leads through the steps: pulses the hand over the step's button, or drags it between two world
// points seen on the canvas, and moves on when the game reports a step done.
class TutorialHandlerUI : public sl::Component {
  public:
    sl::Ref<sl::RectTransform> StartFightButton;
    sl::Ref<sl::RectTransform> AddNumberButton;
    sl::Ref<sl::RectTransform> HandImage;
    sl::Ref<sl::Transform> ProjCell;

    ETutorialStep GetTutorialStep() const { return TutorialStep; }
    void SetCanvasRectTransform(sl::RectTransform* Value) { CanvasRectTransform = Value; }
    void SetTransforms(sl::Transform* T1, sl::Transform* T2) {
        Number1 = T1;
        Number2 = T2;
    }
    void SetStand(sl::Transform* Value) { Stand = Value; }
    void SetSellingSlot(sl::Transform* Value) { SellingSlot = Value; }
    void OnClickedAddNumber();
    void OnMergedNumbers();
    void OnMoveToProjCell();
    void OnTutorialCompleted();

    void Start() override;
    // Keeps the hand beside the present step's button, in the units of the canvas whose
    // rectangle SetCanvasRectTransform handed over.
    void Update() override;

  private:
    sl::Vec2 CanvasPoint(sl::Transform* t) const;
    void StartDrag(int id);
    sl::Ref<sl::Transform> Number1, Number2, Stand, SellingSlot;
    sl::Vec2 Pos1, Pos2;
    sl::Ref<sl::RectTransform> CanvasRectTransform;
    ETutorialStep TutorialStep = ETutorialStep::ADD_NUMBER;
};

// A hand image that follows the mouse pointer in place of the system cursor.
class HandUI : public sl::Component {
  public:
    // Phones and tablets have no pointer to follow.
    static inline bool IsMobilePlatform = false;
    void Start() override;
    void Update() override;

  private:
    sl::Ref<sl::RectTransform> m_HandRect;
    sl::Ref<sl::RectTransform> m_ParentCanvas;
};
