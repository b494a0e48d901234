// The HUD's portrait column: a rectangle that keeps the in-play widgets inside the screen's safe
// area and, on landscape and wide screens, beside the field instead of at the screen's corners.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

class SafeColumn : public sl::Component {
  public:
    // The column the widgets are laid out for, in its own units: never narrower or shorter
    // than this; a smaller safe area shrinks the whole column instead.
    sl::Vec2 DesignSize{1080, 1920};

    // Fits the column to the canvas's safe rectangle as the screen is now.
    void Fit();

    void Awake() override { Fit(); }
    void Update() override { Fit(); }
};
