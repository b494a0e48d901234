// A small animation controller: named states, each a timeline of tweens on its own object
// (scale, anchored position, group opacity). Playing a state stops the one before it.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/tween/ease.h"

namespace sl {

// One property animated within a state: from where (if set), to where, when and how.
struct AnimationTrack {
    enum class Property { LocalScale, AnchoredPosition, Alpha };
    Property property = Property::LocalScale;
    Vec3 from;  // set at the start of the state when `setFrom` is on
    bool setFrom = false;
    Vec3 to;          // x, y (and z for scale); x alone for alpha
    float delay = 0;  // seconds after the state starts
    float duration = 0.3f;
    Ease ease = Ease::OutCubic;
};

// A named set of tracks that start together.
struct AnimationState {
    std::string name;
    std::vector<AnimationTrack> tracks;
};

// Plays named states of tracks on its object's rectangle, scale and opacity.
class Animator : public Component {
  public:
    std::vector<AnimationState> states;

    // Plays `state` on the default layer (0); an unknown name logs a warning and plays nothing.
    void Play(const std::string& state, int layer = 0);
    const std::string& currentState() const { return current_; }

    void OnDisable() override;

  private:
    int TweenId() const;
    std::string current_;
};

}  // namespace sl
