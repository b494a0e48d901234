// Button clicks.
#include "platform/ui/button.h"

namespace sl {

bool Button::Click() {
    if (!IsUsable()) return false;
    onClick.Invoke();
    return true;
}

}  // namespace sl
