// A button: a click event with listeners called in the order they were added. A button whose
// component is switched off, or that is not interactable, ignores clicks.
#pragma once

#include "platform/scene/component.h"
#include "platform/scene/event.h"

namespace sl {

class Button : public Component {
  public:
    Event<> onClick;
    bool interactable = true;

    bool usable() const { return isActiveAndEnabled() && interactable; }
    // A press released over the button: runs the listeners when the button is usable.
    bool Click();
};

}  // namespace sl
