// The eased bar with its ghost.
#include "widgets/progress_ghost_bar.h"

#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "widgets/progress_bar.h"
#include "widgets/widget_layout.h"

// Eases the main bar's width towards its target frame by frame, while the ghost bar moves in
// single jumps made by coroutines. Awake has to find the container's rectangle first: without it
// SetProgress drops its request and Update does nothing. Delayed requests wait in coroutines of
// their own and then act on the fields as they stand at that moment.
void ProgressGhostBar::Awake() {
    BarParent = gameObject().GetComponent<sl::RectTransform>();
}

void ProgressGhostBar::Start() {
    // Empties the ghost a frame later, whatever width the layout gave it.
    StartCoroutine(Enum_SetNewGhostProgress(0, 0));
}

void ProgressGhostBar::SetProgress(float Progress) {
    if (!BarParent) return;
    TargetProgress = Progress;
}

void ProgressGhostBar::SetProgressAfterDelay(float Progress, float Delay) {
    StartCoroutine(Enum_SetProgressAfterDelay(Progress, Delay));
}

void ProgressGhostBar::SetNewGhostProgress(float NewProgress, float Delay) {
    StartCoroutine(Enum_SetNewGhostProgress(NewProgress, Delay));
}

void ProgressGhostBar::Update() {
    sl::RectTransform* parent = BarParent.Get();
    if (!parent) return;
    CurrentProgress = EaseProgress(CurrentProgress, TargetProgress, engine().time().deltaTime());
    if (sl::RectTransform* bar = Bar.Get()) {
        SetWidthWithCurrentAnchors(*bar, CurrentProgress * parent->sizeDelta.x);
    }
}

sl::Routine ProgressGhostBar::Enum_SetNewGhostProgress(float NewProgress, float Delay) {
    co_await sl::WaitForSeconds(Delay);
    // Compared after the wait, against the mark as other requests have left it: once 0.6 has
    // landed, a request for 0.4 ends here, and so does a second 0.6.
    if (!(NewProgress > GhostBarProgress)) co_return;
    GhostBarProgress = NewProgress;
    sl::RectTransform* parent = BarParent.Get();
    sl::RectTransform* ghost = GhostBar.Get();
    if (parent && ghost) SetWidthWithCurrentAnchors(*ghost, GhostBarProgress * parent->sizeDelta.x);
}

sl::Routine ProgressGhostBar::Enum_SetProgressAfterDelay(float Progress, float Delay) {
    co_await sl::WaitForSeconds(Delay);
    SetProgress(Progress);
}
