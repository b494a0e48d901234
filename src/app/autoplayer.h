// A headless player: whenever an upgrade button is usable it presses the cheapest one, and it
// presses continue two seconds after the win screen appears; each with a press and a release
// on the screen, through the same path a finger takes.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

class Autoplayer : public sl::Component {
  public:
    float Interval = 0.25f;  // seconds between presses, so it plays like a quick person

    void Update() override;
    int presses() const { return presses_; }

  private:
    void Press(sl::RectTransform& rt);
    bool releasePending_ = false;
    float winShownFor_ = 0;
    sl::Vec2 pressAt_;
    float sinceLast_ = 0;
    int presses_ = 0;
};
