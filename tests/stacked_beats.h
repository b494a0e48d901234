// The stacked form of a repeated beat, kept as the yardstick for pulses: every beat starts its
// own out tween and, from its completion, its own tween back; nothing cancels anything.
#pragma once

#include <cstring>
#include <string>

#include "platform/tween/tween_runner.h"

namespace sltest {

// One beat on `t`: out to `to`, then back to the shape's rest value, as plain runner tweens
// reached through a getter and a setter.
inline void StackedBeat(sl::TweenRunner& runner, sl::Transform& t, sl::TweenProperty property,
                        sl::Vec3 to, const sl::PulseShape& shape) {
    sl::Transform* tp = &t;
    const auto get = [tp, property] {
        return property == sl::TweenProperty::Position ? tp->position() : tp->localScale();
    };
    const auto set = [tp, property](sl::Vec3 v) {
        if (property == sl::TweenProperty::Position) {
            tp->SetPosition(v);
        } else {
            tp->SetLocalScale(v);
        }
    };
    runner.To(t.gameObject().AliveToken(), get, set, to, shape.duration)
        .SetEase(shape.outEase)
        .OnComplete([&runner, get, set, shape, alive = t.gameObject().AliveToken()] {
            if (alive.expired()) return;
            runner.To(alive, get, set, shape.back, shape.duration).SetEase(shape.backEase);
        });
}

inline bool SameBits(sl::Vec3 a, sl::Vec3 b) {
    return std::memcmp(&a, &b, sizeof(sl::Vec3)) == 0;
}

inline std::string ShowVec(sl::Vec3 v) {
    return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
}

}  // namespace sltest
