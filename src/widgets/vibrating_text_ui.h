// VibratingTextUI: shakes a widget, as a rule a text, about the place it had at start, anew
// every frame. The resting place is taken once, so later layout changes are shaken away.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

class VibratingTextUI : public sl::Component {
  public:
    // The largest offset from the resting place on each axis, in canvas units.
    float mShakeRange = 10;

    void Start() override;
    void Update() override;

  private:
    sl::Vec3 mTextInitialPos;
    sl::Ref<sl::RectTransform> mRectTransform;
};
