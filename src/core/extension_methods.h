// Small shared helpers: linear remapping, and forwarding a named animation event.
#pragma once

#include <optional>
#include <string>

#include "platform/scene/component.h"
#include "platform/scene/event.h"

// Arithmetic helpers with no state, grouped as static members.
struct ExtensionMethods {
    // Maps `value` linearly from [from1, to1] onto [from2, to2], unclamped, in single precision.
    static float Remap(float value, float from1, float to1, float from2, float to2) {
        return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
    }
};

// An animation's named event, carrying its name on to scene listeners.
using AnimatorSendEvent = sl::Event<const std::optional<std::string>&>;

// Passes an animation's named event on to its listeners when the name is the one it waits for.
class AnimatorEventSender : public sl::Component {
  public:
    std::optional<std::string> m_EventParam;  // absent and absent count as equal
    AnimatorSendEvent OnAnimatorSendEvent;

    void SendAnimatorEvent(const std::optional<std::string>& Param) {
        if (Param == m_EventParam) OnAnimatorSendEvent.Invoke(Param);
    }
};
