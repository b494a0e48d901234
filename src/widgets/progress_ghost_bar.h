// ProgressGhostBar: the eased bar plus a ghost bar behind it that jumps, after a delay, to a
// new high mark and never shrinks. Several delayed requests may be under way at once.
#pragma once

#include "platform/scene/component.h"
#include "platform/ui/rect_transform.h"

// Hangs on the bars' container, like ProgressBar; both bars measure against its width.
class ProgressGhostBar : public sl::Component {
  public:
    sl::Ref<sl::RectTransform> Bar;
    sl::Ref<sl::RectTransform> GhostBar;

    void SetProgress(float Progress);
    // Each request is judged when its own wait ends, so the one that lands last wins.
    void SetProgressAfterDelay(float Progress, float Delay);
    // Raises the ghost once `Delay` seconds have passed, if it is still a new high mark then.
    void SetNewGhostProgress(float NewProgress, float Delay);

    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    sl::Routine Enum_SetNewGhostProgress(float NewProgress, float Delay);
    sl::Routine Enum_SetProgressAfterDelay(float Progress, float Delay);

    sl::Ref<sl::RectTransform> BarParent;
    float CurrentProgress = 0;
    float TargetProgress = 0;
    // Below every fraction, so the first request of any fraction takes.
    float GhostBarProgress = -1;
};
