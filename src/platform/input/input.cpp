// Applies raw input: a press is offered to the canvases first; only a press that no usable
// button takes becomes a finger of the touch library.
#include "platform/input/input.h"

#include <cmath>

#include "platform/scene/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_raycast.h"

namespace sl {

namespace {
// A release within this time and distance of its press counts as a tap.
constexpr float kTapSeconds = 0.5f;
constexpr float kTapPixels = 40;
}  // namespace

void Input::QueuePointerDown(Vec2 p) {
    queue_.push_back({Kind::PointerDown, p, 0, true});
}
void Input::QueuePointerUp(Vec2 p) {
    queue_.push_back({Kind::PointerUp, p, 0, false});
}
void Input::QueuePointerMove(Vec2 p) {
    queue_.push_back({Kind::PointerMove, p, 0, false});
}
// The code indexes the key arrays here and the pad arrays for a gamepad button, with kind telling
// which, so Count itself is not a valid argument.
void Input::QueueKey(Key key, bool down) {
    queue_.push_back({Kind::Key, {}, static_cast<size_t>(key), down});
}
void Input::QueueGamepadButton(GamepadButton b, bool down) {
    queue_.push_back({Kind::Pad, {}, static_cast<size_t>(b), down});
}

void Input::BeginFrame(Scene& scene, float unscaledDt) {
    keyDown_.fill(false);
    padDown_.fill(false);
    // Ages the finger before the queue is applied, so a press in this frame starts at 0, and a
    // press and release queued together have age 0.
    if (pointerHeld_) finger_.age += unscaledDt;
    // Handlers called below may queue new events; the swap leaves those for the next frame and
    // keeps the list being walked unchanged.
    applying_.swap(queue_);
    queue_.clear();
    for (const Raw& e : applying_) {
        switch (e.kind) {
            case Kind::Key:
                // A repeated down of a held key sets nothing, while a press and release in one
                // queue still read as down this frame, though no longer held.
                if (e.down && !keyHeld_[e.code]) keyDown_[e.code] = true;
                keyHeld_[e.code] = e.down;
                break;
            case Kind::Pad:
                if (e.down && !padHeld_[e.code]) padDown_[e.code] = true;
                padHeld_[e.code] = e.down;
                break;
            case Kind::PointerMove:
                // Moves apply without a press too, so pointerPosition follows a hovering mouse.
                finger_.screenPosition = e.position;
                break;
            case Kind::PointerDown: {
                if (pointerHeld_) break;
                pointerHeld_ = true;
                finger_ = Finger{};
                finger_.screenPosition = finger_.startScreenPosition = e.position;
                UiHit hit = RaycastUi(scene, e.position);
                finger_.startedOverGui = hit.blocked;
                pressedButtonRef_ = hit.button;
                if (!hit.blocked) onFingerDown.Invoke(finger_);
                break;
            }
            case Kind::PointerUp: {
                if (!pointerHeld_) break;
                pointerHeld_ = false;
                finger_.screenPosition = e.position;
                // A press that began over the GUI raises no finger events, even when released
                // elsewhere.
                if (finger_.startedOverGui) {
                    // A button clicks when released over itself, as on a phone.
                    Button* b = pressedButtonRef_.Get();
                    UiHit hit = RaycastUi(scene, e.position);
                    // The button is looked up again through its Ref, hence the null test, and a
                    // click counts only when Click returns true.
                    if (b && hit.button == b && b->Click()) ++buttonClicks_;
                    pressedButtonRef_ = nullptr;
                    break;
                }
                onFingerUp.Invoke(finger_);
                Vec2 d = finger_.screenPosition - finger_.startScreenPosition;
                // Both limits are inclusive: offsets of 24 and 32 pixels make a distance of
                // exactly 40, still a tap. onFingerUp has already run by then.
                if (finger_.age <= kTapSeconds && std::sqrt(d.x * d.x + d.y * d.y) <= kTapPixels) {
                    onFingerTap.Invoke(finger_);
                }
                break;
            }
        }
    }
    applying_.clear();
}

}  // namespace sl
