// Group opacity: multiplies the alpha of every widget under its object.
#pragma once

#include "platform/scene/component.h"

namespace sl {

class CanvasGroup : public Component {
  public:
    float alpha = 1;
    bool interactable = true;
};

}  // namespace sl
