// Finds what a press on the screen lands on: the topmost usable button, or a panel that
// catches presses, in drawing order (later siblings are drawn over earlier ones).
#pragma once

#include "platform/scene/math.h"

namespace sl {

class Scene;
class Button;

struct UiHit {
    Button* button = nullptr;  // a usable button under the point
    bool blocked = false;      // something of the canvas caught the press
};

UiHit RaycastUi(Scene& scene, Vec2 screenPixels);

}  // namespace sl
