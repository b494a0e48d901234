// Binds the tween runner to transforms and object-owned values.
#include "platform/tween/tweens.h"

namespace sl {

namespace {
TweenRunner* current = nullptr;

TweenRunner& Runner() {
    return *current;
}
}  // namespace

TweenHandle TweenLocalScale(Transform& t, Vec3 to, float duration) {
    return Runner().To(t.gameObject().AliveToken(), t, TweenProperty::LocalScale, to, duration);
}

TweenHandle TweenPosition(Transform& t, Vec3 to, float duration) {
    return Runner().To(t.gameObject().AliveToken(), t, TweenProperty::Position, to, duration);
}

TweenHandle TweenLocalPosition(Transform& t, Vec3 to, float duration) {
    return Runner().To(t.gameObject().AliveToken(), t, TweenProperty::LocalPosition, to, duration);
}

TweenHandle TweenFloat(const Object& owner, std::function<float()> get,
                       std::function<void(float)> set, float to, float duration) {
    return Runner().To(owner.AliveToken(), std::move(get), std::move(set), to, duration);
}

TweenHandle TweenVector2(const Object& owner, std::function<Vec2()> get,
                         std::function<void(Vec2)> set, Vec2 to, float duration) {
    return Runner().To(owner.AliveToken(), std::move(get), std::move(set), to, duration);
}

TweenHandle TweenVector2(const Object& owner, Vec2* value, Vec2 to, float duration) {
    return Runner().To(owner.AliveToken(), value, to, duration);
}

TweenHandle TweenPopup(Transform& t, RisingPoint* position, Vec2 riseTo, const PopupShape& shape) {
    return Runner().Popup(t.gameObject().AliveToken(), t, position, riseTo, shape);
}

void CancelTweens(int id) {
    Runner().Cancel(id);
}

void PulseTween::Play(Transform& t, TweenProperty property, Vec3 to) {
    TweenRunner& runner = Runner();
    // A pile on another runner (an engine made since) is not this frame's to extend. The
    // record's address is trusted only on the runner that handed it out, and only while its
    // generation says the pulse still runs: a brick hit again and again adds its beats without
    // reading the pulse's slot.
    if (state_ != nullptr && runnerSerial_ == runner.serial_ &&
        state_->generation == stateGeneration_) {
        runner.AddBeat(*state_, to);
        return;
    }
    pulse_ = runner.Pulse(t.gameObject().AliveToken(), t, property, to, shape_);
    state_ = runner.PulseStateOf(pulse_);
    stateGeneration_ = state_ != nullptr ? state_->generation : 0;
    runnerSerial_ = runner.serial_;
}

bool PulseTween::active() const {
    return pulse_.runner_ == current && pulse_.active();
}

TweenRunner* CurrentTweenRunner() {
    return current;
}

void SetCurrentTweenRunner(TweenRunner* runner) {
    current = runner;
}

}  // namespace sl
