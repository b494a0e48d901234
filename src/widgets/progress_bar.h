// ProgressBar: a horizontal bar whose width eases, frame by frame, towards the fraction last
// asked for. It never clamps: a fraction above 1 or below 0 passes through to the width.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

// One frame of the bars' easing: closes 4 x `deltaTime` of the gap, and all of it once that
// reaches 1, so a long frame lands exactly on the target.
float EaseProgress(float current, float target, float deltaTime);

// Hangs on the bar's container; the width part of the container's size delta is a full bar.
// The bar should have its pivot at its left edge so that it grows to the right.
class ProgressBar : public sl::Component {
  public:
    sl::Ref<sl::RectTransform> Bar;

    // Ignored when the container has no rectangle.
    void SetProgress(float Progress);

    void Awake() override;
    void Update() override;

  private:
    sl::Ref<sl::RectTransform> BarParent;
    float CurrentProgress = 0;
    float TargetProgress = 0;
};
