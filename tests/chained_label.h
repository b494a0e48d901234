// The chained form of a pop-up, kept as the yardstick for pop-up records: a grow and a rise made
// together, the rise's completion making the delayed shrink, whose completion ends the course.
#pragma once

#include <utility>

#include "hud/main_canvas.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween_runner.h"
#include "platform/ui/rect_transform.h"

namespace sltest {

// Three plain runner tweens on `t` and the anchored position of `rect`, made one after the other
// as a contact's label made them before one record stood for them.
inline void ChainedPopup(sl::TweenRunner& runner, sl::Transform& t, sl::RectTransform& rect,
                         sl::Vec2 riseTo, const sl::PopupShape& shape, sl::TweenCallback done) {
    sl::Transform* tp = &t;
    const sl::AliveToken alive = t.gameObject().AliveToken();
    runner.To(alive, t, sl::TweenProperty::LocalScale, shape.grown, shape.growDuration)
        .SetEase(shape.growEase);
    sl::RectTransform* r = &rect;
    runner
        .To(
            alive, [r] { return r->anchoredPosition(); },
            [r](sl::Vec2 v) { r->SetAnchoredPosition(v); }, riseTo, shape.riseDuration)
        .SetEase(shape.riseEase)
        .OnComplete([&runner, tp, shape, alive, done = std::move(done)]() mutable {
            if (alive.expired()) return;
            runner.To(alive, *tp, sl::TweenProperty::LocalScale, shape.shrunk, shape.shrinkDuration)
                .SetDelay(shape.hold)
                .SetEase(shape.shrinkEase)
                .OnComplete(std::move(done));
        });
}

// The course of a contact's label.
inline constexpr const sl::PopupShape& kIncomeLabelCourse = MainCanvas::kIncomeLabelCourse;

}  // namespace sltest
