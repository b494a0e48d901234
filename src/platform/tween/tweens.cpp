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
    Transform* tp = &t;
    return Runner().To(
        t.gameObject().AliveToken(), [tp] { return tp->localScale(); },
        [tp](Vec3 v) { tp->SetLocalScale(v); }, to, duration);
}

TweenHandle TweenPosition(Transform& t, Vec3 to, float duration) {
    Transform* tp = &t;
    return Runner().To(
        t.gameObject().AliveToken(), [tp] { return tp->position(); },
        [tp](Vec3 v) { tp->SetPosition(v); }, to, duration);
}

TweenHandle TweenLocalPosition(Transform& t, Vec3 to, float duration) {
    Transform* tp = &t;
    return Runner().To(
        t.gameObject().AliveToken(), [tp] { return tp->localPosition(); },
        [tp](Vec3 v) { tp->SetLocalPosition(v); }, to, duration);
}

TweenHandle TweenFloat(const Object& owner, std::function<float()> get,
                       std::function<void(float)> set, float to, float duration) {
    return Runner().To(owner.AliveToken(), std::move(get), std::move(set), to, duration);
}

TweenHandle TweenVector2(const Object& owner, std::function<Vec2()> get,
                         std::function<void(Vec2)> set, Vec2 to, float duration) {
    return Runner().To(owner.AliveToken(), std::move(get), std::move(set), to, duration);
}

void CancelTweens(int id) {
    Runner().Cancel(id);
}

TweenRunner* CurrentTweenRunner() {
    return current;
}

void SetCurrentTweenRunner(TweenRunner* runner) {
    current = runner;
}

}  // namespace sl
