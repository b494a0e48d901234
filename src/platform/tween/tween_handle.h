// TweenHandle: the caller's grip on one live tween, used to set its options; not the tween.
// A handle never keeps a tween alive and turns inert once the tween ends.
#pragma once

#include <cstdint>

#include "platform/tween/ease.h"
#include "platform/tween/tween_callback.h"

namespace sl {

class TweenRunner;

/// How a tween with several runs begins each run after the first.
enum class LoopType {
    Restart,  ///< jump back to the start value and play forward again
    PingPong  ///< play the previous run backwards in time; one leg is one run
};

/// Names one tween by slot and generation, so it reads as ended once the tween completes,
/// is cancelled or loses its target, even if the slot is reused. Every setter returns the
/// handle for chaining and does nothing on an ended tween. A handle must not outlive the
/// runner that made it.
class TweenHandle {
  public:
    TweenHandle() = default;

    /// Curve of every run. Linear unless set.
    TweenHandle& SetEase(Ease ease);
    /// Wait before the first run, in scaled seconds; the start value is read when it ends.
    /// Ignored once the tween has started; negative counts as 0.
    TweenHandle& SetDelay(float seconds);
    /// Total number of runs (1 unless set); -1 or any negative number runs forever, 0 counts
    /// as 1. May be changed while running; lowering it below the runs already played ends the
    /// tween on the next Advance.
    TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
    /// Tag used by TweenRunner::Cancel and IsTweening. Several tweens may share one; a tween
    /// without an id is never matched.
    TweenHandle& SetId(int id);
    /// Called once, after the final value has been written; replaces an earlier callback.
    /// Not called when the tween is cancelled or its target dies. Runs at the tween's place in
    /// the frame's pass, so what it cancels or writes is seen by the tweens after it.
    TweenHandle& OnComplete(TweenCallback callback);

    /// True while the tween lives (waiting in its delay counts).
    bool active() const;
    /// Stops the tween where it is, without completing it; no callback.
    void Cancel();

  private:
    friend class TweenRunner;
    friend class PulseTween;
    TweenHandle(TweenRunner* runner, std::uint32_t index, std::uint32_t generation)
        : runner_(runner), index_(index), generation_(generation) {}

    TweenRunner* runner_ = nullptr;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace sl
