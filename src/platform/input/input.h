// Input: the touch library (finger down, up, tap; a press on a usable button clicks it instead),
// the keyboard and a gamepad. Hosts queue raw events at any time; the engine applies them at
// the start of each frame, so every reader sees them in a fixed place of the frame.
#pragma once

#include <array>
#include <vector>

#include "platform/scene/event.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"

namespace sl {

class Scene;
class Button;

// The touch library's record of one finger (the mouse's left button is finger 0).
struct Finger {
    int index = 0;
    Vec2 screenPosition;       // pixels, from the lower left
    Vec2 startScreenPosition;  // where it went down
    float age = 0;             // seconds since it went down (unscaled)
    bool startedOverGui = false;
};

// The keyboard a host can report, by the key's place on a US layout. Which keys mean anything is
// for the code that reads them.
enum class Key {
    // clang-format off
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Escape, Enter, Tab, Backspace, Delete,
    Left, Right, Up, Down,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Count
    // clang-format on
};

// A standard gamepad's buttons, by position (South is the lower face button, A on an Xbox pad);
// a trigger counts as held once pulled more than half way.
enum class GamepadButton {
    // clang-format off
    South, East, West, North,
    LeftBumper, RightBumper, Back, Start, Guide, LeftThumb, RightThumb,
    DpadUp, DpadRight, DpadDown, DpadLeft,
    LeftTrigger, RightTrigger,
    Count
    // clang-format on
};

// The pointers, keys and pads of this frame, as events and as state that can be asked.
class Input {
  public:
    // Touch library events. Handlers are removed by the id that adding them returned.
    Event<const Finger&> onFingerDown;
    Event<const Finger&> onFingerUp;
    Event<const Finger&> onFingerTap;  // a short press that stayed in place

    // Host side: raw events, applied at the start of the next frame.
    void QueuePointerDown(Vec2 screenPixels);
    void QueuePointerUp(Vec2 screenPixels);
    void QueuePointerMove(Vec2 screenPixels);
    void QueueKey(Key key, bool down);
    void QueueGamepadButton(GamepadButton button, bool down);
    void SetGamepadConnected(bool connected) { gamepadConnected_ = connected; }

    // Reader side, during a frame.
    bool GetKeyDown(Key key) const { return keyDown_[static_cast<size_t>(key)]; }
    bool GetKey(Key key) const { return keyHeld_[static_cast<size_t>(key)]; }
    bool gamepadConnected() const { return gamepadConnected_; }
    bool GetGamepadButtonDown(GamepadButton b) const { return padDown_[static_cast<size_t>(b)]; }
    bool pointerHeld() const { return pointerHeld_; }
    Vec2 pointerPosition() const { return finger_.screenPosition; }
    // Clicks delivered to buttons so far (for tests and the autoplayer).
    int buttonClicks() const { return buttonClicks_; }

    // Engine side: applies the queued events; presses are raycast against the canvases.
    void BeginFrame(Scene& scene, float unscaledDt);

  private:
    enum class Kind { PointerDown, PointerUp, PointerMove, Key, Pad };
    // One event from the host, queued until the next frame applies it.
    struct Raw {
        Kind kind;
        Vec2 position;
        size_t code;
        bool down;
    };

    std::vector<Raw> queue_;
    std::vector<Raw> applying_;
    std::array<bool, static_cast<int>(Key::Count)> keyDown_{}, keyHeld_{};
    std::array<bool, static_cast<int>(GamepadButton::Count)> padDown_{}, padHeld_{};
    bool gamepadConnected_ = false;
    bool pointerHeld_ = false;
    Finger finger_;
    Ref<Button> pressedButtonRef_;
    int buttonClicks_ = 0;
};

}  // namespace sl
