// TweenRunner: owns every live tween and moves them once per frame; knows no scene objects, only
// floats and the math vectors. Binding tweens to transforms or widgets is left to tweens.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_slot.h"

namespace sl {

/// Animates values from what they are when a tween starts (after its delay) to a target.
///
/// A tween reaches its value only through a getter and a setter, and lives only as long as
/// its target: `target` is the liveness token of the object owning the value
/// (`Object::AliveToken()`). Once the token has expired the tween is dropped on the
/// next Advance without another setter call and without its completion callback; an empty
/// token counts as expired.
///
/// Each Advance, live tweens run in creation order, so when several tweens write the same
/// value (nothing cancels them automatically) the newest one's write lands last.
///
/// Getters, setters and callbacks may create and cancel tweens freely. A tween created during
/// Advance is not moved by that Advance: it starts on the next one. Advance itself must not
/// be called from inside them. Not thread safe; one runner belongs to one frame loop.
class TweenRunner {
  public:
    TweenRunner();
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    /// Starts a tween of `duration` scaled seconds (negative counts as 0; a zero-length
    /// tween jumps to `to` and completes on the next Advance that moves time).
    TweenHandle To(AliveToken target, std::function<float()> get, std::function<void(float)> set,
                   float to, float duration);
    TweenHandle To(AliveToken target, std::function<Vec2()> get, std::function<void(Vec2)> set,
                   Vec2 to, float duration);
    TweenHandle To(AliveToken target, std::function<Vec3()> get, std::function<void(Vec3)> set,
                   Vec3 to, float duration);

    /// Moves every tween by `scaledDt` seconds of game time. With 0 (time scale 0) nothing
    /// moves: delays do not run down, no setter is called and even zero-length tweens wait;
    /// tweens whose target died are still dropped. Negative or non-finite time counts as 0.
    void Advance(float scaledDt);

    /// Stops every tween tagged `id` where it is, without completing it and without calling
    /// its callback. Safe from inside getters, setters and callbacks.
    void Cancel(int id);
    /// True while any live tween carries `id`.
    bool IsTweening(int id) const;
    /// Live tweens, including ones still in their delay and ones whose target died since
    /// the last Advance.
    std::size_t Count() const { return alive_; }

  private:
    friend class TweenHandle;

    // Slots live in a deque, so that a slot whose setter is running keeps its address while
    // that setter creates tweens and the table grows.
    struct OrderEntry {
        std::uint32_t index;
        std::uint32_t generation;
    };

    detail::TweenSlot* Find(std::uint32_t index, std::uint32_t generation);
    const detail::TweenSlot* Find(std::uint32_t index, std::uint32_t generation) const;
    std::uint32_t Acquire(AliveToken target, float duration);
    TweenHandle HandleFor(std::uint32_t index);
    void Step(std::uint32_t index, float dt);
    void Kill(std::uint32_t index);
    void Release(std::uint32_t index);
    void CancelSlot(std::uint32_t index, std::uint32_t generation);
    void DropStaleOrder();
    void TrimIdleTail();

    // Side by side for the per-frame walk, unlike one allocation per slot.
    std::deque<detail::TweenSlot> slots_;
    std::vector<OrderEntry> order_;     // creation order; may hold entries of ended tweens
    std::vector<std::uint32_t> free_;   // released slots, a min-heap so the lowest is reused first
    std::vector<std::uint32_t> dying_;  // ended during Advance; released when it returns
    std::size_t alive_ = 0;
    std::uint32_t generationFloor_ = 0;  // where a slot made after a trim starts counting
    bool advancing_ = false;
};

}  // namespace sl
