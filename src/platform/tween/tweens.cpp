// Binds the tween runner to transforms and object-owned values.
#include "platform/tween/tweens.h"

namespace sl {

namespace {
TweenRunner* current = nullptr;

TweenRunner& Runner() {
    return *current;
}
TweenVec3 ToT(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromT(TweenVec3 v) {
    return {v.x, v.y, v.z};
}
}  // namespace

TweenHandle TweenLocalScale(Transform& t, Vec3 to, float duration) {
    Transform* tp = &t;
    return Runner().To(
        t.gameObject().AliveToken(), [tp] { return ToT(tp->localScale()); },
        [tp](TweenVec3 v) { tp->SetLocalScale(FromT(v)); }, ToT(to), duration);
}

TweenHandle TweenPosition(Transform& t, Vec3 to, float duration) {
    Transform* tp = &t;
    return Runner().To(
        t.gameObject().AliveToken(), [tp] { return ToT(tp->position()); },
        [tp](TweenVec3 v) { tp->SetPosition(FromT(v)); }, ToT(to), duration);
}

TweenHandle TweenLocalPosition(Transform& t, Vec3 to, float duration) {
    Transform* tp = &t;
    return Runner().To(
        t.gameObject().AliveToken(), [tp] { return ToT(tp->localPosition()); },
        [tp](TweenVec3 v) { tp->SetLocalPosition(FromT(v)); }, ToT(to), duration);
}

TweenHandle TweenFloat(const Object& owner, std::function<float()> get,
                       std::function<void(float)> set, float to, float duration) {
    return Runner().To(owner.AliveToken(), std::move(get), std::move(set), to, duration);
}

TweenHandle TweenVector2(const Object& owner, std::function<Vec2()> get,
                         std::function<void(Vec2)> set, Vec2 to, float duration) {
    return Runner().To(
        owner.AliveToken(),
        [g = std::move(get)] {
            Vec2 v = g();
            return TweenVec2{v.x, v.y};
        },
        [s = std::move(set)](TweenVec2 v) {
            s({v.x, v.y});
        },
        TweenVec2{to.x, to.y}, duration);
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
