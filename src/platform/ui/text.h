// A text label, on a canvas (sized in canvas units) or in the world (sized in world units).
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/scene/text_align.h"

namespace sl {

class Text : public Component {
  public:
    // Given, not defaulted, for the reason RectTransform's is: no clearing of the whole record
    // before the fields take their start values.
    Text() {}

    // First, where the base leaves room: a label made per contact is a record the smaller.
    TextAlign align = TextAlign::Center;
    std::string text;
    float fontSize = 48;
    Color color{1, 1, 1, 1};
    // Drawn with a dark outline, for labels over busy backgrounds.
    bool outline = false;
};

}  // namespace sl
