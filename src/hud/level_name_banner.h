// The level's name, shown for a moment when the level starts: it pops in over the field, holds,
// and shrinks away, then switches itself off.
#pragma once

#include <string>

#include "platform/scene/component.h"
#include "platform/ui/text.h"

class LevelNameBanner : public sl::Component {
  public:
    sl::Ref<sl::Text> NameText;
    std::string LevelName;
    float Delay = 0.3f;  // after the scene starts
    float Grow = 0.4f;   // out-back to full size
    float Hold = 1.6f;
    float Shrink = 0.3f;

    void Start() override;
};
