// An image on the canvas: a named sprite drawn in a colour, optionally filled only in part,
// with its own material (for looks such as the greyed-out factor of a button).
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/material.h"

namespace sl {

enum class FillMethod { None, Horizontal, Radial360 };

class Image : public Component {
  public:
    std::string sprite = "rounded";  // a sprite name in the renderer's art; unknown draws white
    Color color{1, 1, 1, 1};
    FillMethod fillMethod = FillMethod::None;
    float fillAmount = 1;  // 0..1 of the fill
    bool fillClockwise = true;
    // Hit-tests presses (so a panel can keep them from the touch handlers below it).
    bool raycastTarget = false;
    Material& material() { return material_; }

  private:
    Material material_;
};

}  // namespace sl
