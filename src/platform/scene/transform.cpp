// Transform tree and cached world matrices.
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/pool.h"
#include "platform/scene/scene.h"

namespace sl {

AliveToken AliveTokenOf(const Transform* t) {
    return t->gameObject().AliveToken();
}

Transform::~Transform() {
    if (matrices_) {
        matrices_->~CachedMatrices();
        PoolFor<CachedMatrices>().Give(matrices_);
    }
}

Transform::CachedMatrices& Transform::Matrices() const {
    if (!matrices_) matrices_ = new (PoolFor<CachedMatrices>().Take()) CachedMatrices();
    return *matrices_;
}

std::vector<Transform*>& Transform::VisitScratch() {
    static std::vector<Transform*> scratch;
    return scratch;
}

void Transform::Unlink() {
    (prevSibling_ ? prevSibling_->nextSibling_ : parent_->firstChild_) = nextSibling_;
    (nextSibling_ ? nextSibling_->prevSibling_ : parent_->lastChild_) = prevSibling_;
    prevSibling_ = nextSibling_ = nullptr;
    --parent_->childCount_;
}

void Transform::LinkLast(Transform& parent) {
    // A shared scale stands only for a transform that no cached matrix of a child depends on;
    // a driven point is settled with it, so that every driver lets go in the same places.
    parent.KeepDriven();
    prevSibling_ = parent.lastChild_;
    nextSibling_ = nullptr;
    (parent.lastChild_ ? parent.lastChild_->nextSibling_ : parent.firstChild_) = this;
    parent.lastChild_ = this;
    ++parent.childCount_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // Read only when kept: the old parent's matrix may wait to be rebuilt.
    const Vec3 world = worldPositionStays ? position() : Vec3{};
    Transform* was = parent_;
    if (parent_) Unlink();
    parent_ = parent;
    if (parent_) LinkLast(*parent_);
    owner_.scene().Reparented(owner_, was);
    MarkDirty();
    if (worldPositionStays) SetPosition(world);
}

Transform* Transform::GetChild(int index) const {
    Transform* c = firstChild_;
    for (int i = 0; i < index && c; ++i)
        c = c->nextSibling_;
    return c;
}

int Transform::GetSiblingIndex() const {
    int index = 0;
    for (const Transform* t = prevSibling_; t; t = t->prevSibling_)
        ++index;
    return index;
}

void Transform::SetAsLastSibling() {
    if (!parent_ || parent_->lastChild_ == this) return;
    Unlink();
    LinkLast(*parent_);
    owner_.scene().TreeChanged(owner_);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

void Transform::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 s) {
    KeepScale();
    localScale_ = s;
    MarkDirty();
}

bool Transform::ShareScale(SharedScale& shared) {
    if (firstChild_ != nullptr) return false;
    if (scaleShared_ && SharedScaleHeld() == &shared) return true;
    KeepScale();
    HoldSharedScale(&shared);
    scaleShared_ = true;
    MarkDirty();
    return true;
}

void Transform::SettleScale() {
    SharedScale* shared = SharedScaleHeld();
    localScale_ = shared->value;
    ++shared->released;
    scaleShared_ = false;
    // The cached matrix was built from whatever the shared value was at its last read.
    MarkDirty();
}

void Transform::SetLocalEulerAngles(Vec3 degrees) {
    localEuler_ = degrees;
    hasRotation_ = degrees.x != 0 || degrees.y != 0 || degrees.z != 0;
    MarkDirty();
}

Vec3 Transform::position() const {
    // Hot path for every moving object: avoid building this object's own matrix.
    return parent_ ? parent_->localToWorldMatrix().TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->worldToLocalMatrix().TransformPoint(world) : world;
    MarkDirty();
}

Vec3 Transform::lossyScale() const {
    // A parent has children, so it never shows a shared scale.
    Vec3 s = localScale();
    for (const Transform* t = parent_; t; t = t->parent_) {
        s = {s.x * t->localScale_.x, s.y * t->localScale_.y, s.z * t->localScale_.z};
    }
    return s;
}

Vec3 Transform::forward() const {
    return Normalized(localToWorldMatrix().TransformVector({0, 0, 1}));
}

void Transform::SetForward(Vec3 direction) {
    Vec3 d = parent_ ? parent_->worldToLocalMatrix().TransformVector(direction) : direction;
    d = Normalized(d);
    if (d == Vec3{}) return;  // no direction to face
    float yaw = std::atan2(d.x, d.z) * kRadToDeg;
    float pitch = -std::asin(std::clamp(d.y, -1.f, 1.f)) * kRadToDeg;
    SetLocalEulerAngles({pitch, yaw, 0});
}

const Mat4& Transform::localToWorldMatrix() const {
    CachedMatrices& m = Matrices();
    // A shared scale may have changed since the last read without a word to this transform.
    if (worldDirty_ || scaleShared_) {
        Mat4 local = Mat4::Translation(localPosition_);
        if (hasRotation_) local = local * Mat4::RotationEuler(localEuler_);
        local = local * Mat4::Scale(localScale());
        m.localToWorld = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return m.localToWorld;
}

const Mat4& Transform::worldToLocalMatrix() const {
    CachedMatrices& m = Matrices();
    if (worldDirty_ || inverseDirty_ || scaleShared_) {
        m.worldToLocal = localToWorldMatrix().Inverse();
        inverseDirty_ = false;
    }
    return m.worldToLocal;
}

void Transform::MarkDirty() {
    // A stale world matrix means every descendant's is stale too: a descendant's matrix is
    // only ever rebuilt from its parent's, which rebuilds that first. So a transform written
    // again before anyone read it leaves its children's memory alone, which for thousands of
    // moving objects with children of their own saves a cache miss apiece.
    if (worldDirty_) return;
    worldDirty_ = true;
    inverseDirty_ = true;
    for (Transform* c = firstChild_; c; c = c->nextSibling_)
        c->MarkDirty();
}

}  // namespace sl
