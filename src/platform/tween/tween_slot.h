// TweenSlot: what the runner stores for one tween (target, accessors, clock, options).
// Private to the tween room; code above it reaches tweens only through TweenHandle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <variant>

#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween_handle.h"

namespace sl::detail {

/// Getter, setter and the two ends of the blend for one value kind.
template <class T>
struct TweenAccess {
    std::function<T()> get;
    std::function<void(T)> set;
    T start{};
    T end{};
};

/// One slot of the runner. Slots are reused; `generation` tells the tween now in the slot
/// from an earlier one so that stale handles and stale order entries miss.
struct TweenSlot {
    AliveToken token;
    // monostate while the slot is free, so a released slot holds no captured state.
    std::variant<std::monostate, TweenAccess<float>, TweenAccess<Vec2>, TweenAccess<Vec3>> access;
    std::function<void()> onComplete;
    float duration = 0.0f;
    float delay = 0.0f;
    float elapsed = 0.0f;  // time into the current run
    int loops = 1;         // total runs; negative runs forever
    int runsDone = 0;      // for endless tweens only its parity is kept
    int id = 0;
    std::uint32_t generation = 0;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::Linear;
    bool hasId = false;
    bool started = false;
    bool alive = false;
};

}  // namespace sl::detail
