// JoystickPanel: a one-axis on-screen joystick that appears and fades in where a finger went
// down, moves its knob after the finger within a range and fades out when asked.
#pragma once

#include <cstdint>

#include "platform/scene/component.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

// Placement expects the panel anchored at the lower-left corner of its canvas and the knob
// anchored at the panel's centre. The panel stays switched on throughout; only its group
// opacity changes. Whichever input source steers calls it; the panel reads no input itself.
class JoystickPanel : public sl::Component {
  public:
    sl::Ref<sl::RectTransform> m_Joystick;
    float m_JoyMaxDist = 30;        // the knob's largest offset, in the panel's units
    float m_TouchMaxDistance = 10;  // finger travel in screen pixels that gives full strength

    // Records where the finger went down, moves the panel there and, while the panel is
    // switched on, fades it in.
    void SetPosition(sl::Vec2 ScreenPos);
    // Measures from the point SetPosition recorded, so that call comes first.
    void UpdateJoystick(sl::Vec2 FingerPosition);
    // Components in 0..1; y is always 0, and a push left, up or down reads as 0.
    sl::Vec2 GetJoystickVector() const { return m_GetJoystickVector; }
    // Fades the panel out while it is switched on.
    void HideJoystick();

    void Start() override;

  private:
    sl::Routine Enum_ShowJoystick();
    sl::Routine Enum_HideJoystick();
    // Screen pixels per canvas unit along each axis.
    sl::Vec2 CanvasScale() const;
    void SetAlpha(float alpha);

    sl::Vec2 m_InitialFingerPos;
    sl::Ref<sl::CanvasGroup> m_CanvasGroup;
    float m_ShowDuration = 0.2f;
    sl::Ref<sl::RectTransform> m_Canvas;
    sl::Vec2 m_GetJoystickVector;
    // A fade ends as soon as the opposite fade has started after it: each fade remembers the
    // count of opposite starts it began with. Fades of the same kind never stop each other.
    uint64_t showStarts_ = 0;
    uint64_t hideStarts_ = 0;
};
