// Tweens of scene objects' properties: local scale, world and local position, any float.
// Each dies quietly with its object; all run on the current tween runner (see below).
#pragma once

#include <functional>

#include "platform/scene/game_object.h"
#include "platform/tween/tween_runner.h"

namespace sl {

TweenHandle TweenLocalScale(Transform& t, Vec3 to, float duration);
TweenHandle TweenPosition(Transform& t, Vec3 to, float duration);
TweenHandle TweenLocalPosition(Transform& t, Vec3 to, float duration);
// A float owned by `owner` (any scene object or component), reached through get and set.
TweenHandle TweenFloat(const Object& owner, std::function<float()> get,
                       std::function<void(float)> set, float to, float duration);
TweenHandle TweenVector2(const Object& owner, std::function<Vec2()> get,
                         std::function<void(Vec2)> set, Vec2 to, float duration);
// A plain field of `owner`, written in place.
TweenHandle TweenVector2(const Object& owner, Vec2* value, Vec2 to, float duration);
// A pop-up of `t` whose rise moves `position`, held by a part of `t`'s object (such as a
// rectangle's anchored position; see TweenRunner::Popup).
TweenHandle TweenPopup(Transform& t, RisingPoint* position, Vec2 riseTo, const PopupShape& shape);
// Stops every tween tagged `id` where it stands, without completing.
void CancelTweens(int id);

/// A beat that may be started again before the last one has ended, such as a readout that
/// swells on every credit. Each Play shows exactly what one more tween out to `to` and, from
/// its completion, one back to the shape's rest value would, piled on every earlier one; the
/// whole pile costs one tween on the current runner. Keep one per animated value.
class PulseTween {
  public:
    explicit PulseTween(PulseShape shape) : shape_(shape) {}

    void Play(Transform& t, TweenProperty property, Vec3 to);
    /// Asks for the memory the next Play reads, for a caller that knows a beat is coming.
    void Prefetch() const {
        if (state_ != nullptr) __builtin_prefetch(state_, 1);
    }
    /// True while any leg of the pile is live.
    bool active() const;

  private:
    PulseShape shape_;
    TweenHandle pulse_;
    // The live pulse's record on the runner with this serial, and its generation then.
    detail::PulseState* state_ = nullptr;
    std::uint32_t stateGeneration_ = 0;
    std::uint64_t runnerSerial_ = 0;
};

// The runner the calls above add to. Whoever runs the frames installs its own (the engine does
// when it is made and while its frame runs) so that a call lands on the tweens of the frame
// that made it.
TweenRunner* CurrentTweenRunner();
void SetCurrentTweenRunner(TweenRunner* runner);

}  // namespace sl
