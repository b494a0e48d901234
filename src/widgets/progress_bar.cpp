// The eased bar.
#include "widgets/progress_bar.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "widgets/widget_layout.h"

// Eases a bar's width towards a fraction of its parent's width. SetProgress only stores the
// target; Update closes part of the gap each frame. At 0.05 s a frame, a bar going from 0 to 1
// reaches 0.2, then 0.36.
float EaseProgress(float current, float target, float deltaTime) {
    // Frames of 0.25 s or longer clamp to 1, so the bar cannot overshoot.
    float t = std::clamp(4.f * deltaTime, 0.f, 1.f);
    // current + (target - current) * 1 can miss the target by a rounding step.
    if (t >= 1.f) return target;
    return current + (target - current) * t;
}

void ProgressBar::Awake() {
    BarParent = gameObject().GetComponent<sl::RectTransform>();
}

void ProgressBar::SetProgress(float Progress) {
    // Awake sets the parent, so a target given earlier is dropped.
    if (!BarParent) return;
    TargetProgress = Progress;
}

void ProgressBar::Update() {
    sl::RectTransform* parent = BarParent.Get();
    if (!parent) return;
    CurrentProgress = EaseProgress(CurrentProgress, TargetProgress, engine().time().deltaTime());
    if (sl::RectTransform* bar = Bar.Get()) {
        SetWidthWithCurrentAnchors(*bar, CurrentProgress * parent->sizeDelta.x);
    }
}
