// The virtual joystick: placement, the one-axis vector and the two fades.
#include "widgets/joystick_panel.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"

// Turns finger travel into a rightward push from 0 to 1, shown by a knob on a fading panel. Start
// finds the canvas used for placement and the group whose opacity the fades write, so it has to
// run before the other calls take full effect. SetPosition sets the origin that UpdateJoystick
// measures from. The fades are routines that step once a frame and share two start counters.
void JoystickPanel::Start() {
    m_CanvasGroup = gameObject().GetComponent<sl::CanvasGroup>();
    SetAlpha(0);
    sl::Canvas* canvas = engine().scene().FindObjectOfType<sl::Canvas>();
    m_Canvas = canvas ? canvas->rectTransform() : nullptr;
}

sl::Vec2 JoystickPanel::CanvasScale() const {
    sl::RectTransform* rect = m_Canvas.Get();
    if (!rect) return {1, 1};
    // The canvas's rectangle keeps a unit scale and the canvas scales it to the screen as it
    // draws, so both together turn canvas units into screen pixels.
    sl::Vec3 s = rect->transform().localScale();
    float factor = 1;
    if (auto* canvas = rect->gameObject().GetComponent<sl::Canvas>())
        factor = canvas->scaleFactor();
    return {s.x * factor, s.y * factor};
}

void JoystickPanel::SetAlpha(float alpha) {
    if (sl::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = alpha;
}

void JoystickPanel::SetPosition(sl::Vec2 ScreenPos) {
    m_InitialFingerPos = ScreenPos;
    sl::Vec2 scale = CanvasScale();
    if (auto* rect = gameObject().GetComponent<sl::RectTransform>()) {
        // Pixels divided by pixels per unit: at a scale of 2, a touch at x 300 puts the panel at
        // 150.
        rect->SetAnchoredPosition({ScreenPos.x / scale.x, ScreenPos.y / scale.y});
    }
    if (gameObject().activeInHierarchy()) StartCoroutine(Enum_ShowJoystick());
}

void JoystickPanel::UpdateJoystick(sl::Vec2 FingerPosition) {
    sl::Vec2 d = FingerPosition - m_InitialFingerPos;
    float length = std::sqrt(d.x * d.x + d.y * d.y);
    float strength = std::clamp(length / m_TouchMaxDistance, 0.f, 1.f);
    // A finger that has not moved would divide zero by zero, so it counts as no direction.
    float x = length > 0.00001f ? d.x / length : 0.f;
    x = std::clamp(x, 0.f, 1.f);
    // A move of (3, 4) pixels has length 5: strength 0.5 times direction 0.6 gives 0.3, and the
    // knob sits at 9 of its 30 units.
    m_GetJoystickVector = {x * strength, 0};
    if (sl::RectTransform* knob = m_Joystick.Get()) {
        knob->SetAnchoredPosition({x * strength * m_JoyMaxDist, 0});
    }
}

void JoystickPanel::HideJoystick() {
    if (gameObject().activeInHierarchy()) StartCoroutine(Enum_HideJoystick());
}

sl::Routine JoystickPanel::Enum_ShowJoystick() {
    ++showStarts_;
    const uint64_t hidesAtStart = hideStarts_;
    float t = 0;
    for (;;) {
        // Tested before the opacity is written, so an outrun fade cannot overwrite the newer one's
        // value when it resumes.
        if (hideStarts_ != hidesAtStart) co_return;
        // Ending here gives exactly 1 despite uneven frame times, and a zero duration never
        // reaches the division.
        if (t >= m_ShowDuration) {
            SetAlpha(1);
            co_return;
        }
        SetAlpha(t / m_ShowDuration);
        co_await sl::NextFrame();
        t += engine().time().deltaTime();
    }
}

sl::Routine JoystickPanel::Enum_HideJoystick() {
    ++hideStarts_;
    const uint64_t showsAtStart = showStarts_;
    float t = 0;
    for (;;) {
        if (showStarts_ != showsAtStart) co_return;
        if (t >= m_ShowDuration) {
            SetAlpha(0);
            co_return;
        }
        // Starts from full opacity whatever the panel showed before; 0.05 s into a 0.2 s fade it
        // is 0.75.
        SetAlpha(1 - t / m_ShowDuration);
        co_await sl::NextFrame();
        t += engine().time().deltaTime();
    }
}
