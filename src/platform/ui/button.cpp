// Button clicks.
#include "platform/ui/button.h"

namespace sl {

bool Button::Click() {
    if (!usable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace sl
