// Animation states as groups of tweens sharing one id, so a new state stops the old at once.
#include "platform/ui/animator.h"

#include <cstdint>

#include "platform/scene/log.h"
#include "platform/tween/tweens.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"

namespace sl {

// Plays a named state by starting one tween for each track it can apply, all tagged with one id
// made from this component's address. That shared id is how the code finds its own tweens again:
// Play cancels the previous state's tweens through it before starting new ones, and OnDisable
// cancels them when the component goes off. The tweens land on the current runner, so one must be
// installed before either call.
int Animator::TweenId() const {
    // Ids above the range callers pick for their own tweens, one per animator object.
    return 1 << 20 | static_cast<int>(reinterpret_cast<uintptr_t>(this) >> 4 & 0x7ffff);
}

void Animator::Play(const std::string& state, int layer) {
    (void)layer;  // one layer per animator: states are played, never blended
    const AnimationState* s = nullptr;
    for (const auto& st : states) {
        // The search runs to the end, so of two states with the same name the later one is played.
        if (st.name == state) s = &st;
    }
    if (!s) {
        Log::Warning("animator on " + gameObject().name() + ": no state '" + state + "'");
        return;
    }
    // Reached only once the state is found, so an unknown name leaves the running state alone.
    // Cancelling does not complete the tweens: a property the new state has no track for stays at
    // its half-way value.
    CancelTweens(TweenId());
    current_ = state;
    Transform& t = transform();
    auto* rt = gameObject().GetComponent<RectTransform>();
    auto* group = gameObject().GetComponent<CanvasGroup>();
    for (const AnimationTrack& track : s->tracks) {
        switch (track.property) {
            case AnimationTrack::Property::LocalScale:
                // The start value is written at once, not after the delay, so a delayed track
                // already shows it while waiting.
                if (track.setFrom) t.SetLocalScale(track.from);
                TweenLocalScale(t, track.to, track.duration)
                    .SetDelay(track.delay)
                    .SetEase(track.ease)
                    .SetId(TweenId());
                break;
            case AnimationTrack::Property::AnchoredPosition:
                if (!rt) break;
                if (track.setFrom) rt->SetAnchoredPosition({track.from.x, track.from.y});
                TweenVector2(
                    *rt, [rt] { return rt->anchoredPosition(); },
                    [rt](Vec2 v) { rt->SetAnchoredPosition(v); }, {track.to.x, track.to.y},
                    track.duration)
                    .SetDelay(track.delay)
                    .SetEase(track.ease)
                    .SetId(TweenId());
                break;
            case AnimationTrack::Property::Alpha:
                if (!group) break;
                if (track.setFrom) group->alpha = track.from.x;
                // The group is the owner here, so the tween ends with the component whose pointer
                // the two lambdas hold.
                TweenFloat(
                    *group, [group] { return group->alpha; },
                    [group](float a) { group->alpha = a; }, track.to.x, track.duration)
                    .SetDelay(track.delay)
                    .SetEase(track.ease)
                    .SetId(TweenId());
                break;
        }
    }
}

void Animator::OnDisable() {
    CancelTweens(TweenId());
}

}  // namespace sl
