// Transform tree and cached world matrices.
#include "platform/scene/transform.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"

namespace sl {

AliveToken AliveTokenOf(const Transform* t) {
    return t->gameObject().AliveToken();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    Vec3 world = position();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::find(sib.begin(), sib.end(), this));
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    MarkDirty();
    if (worldPositionStays) SetPosition(world);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    if (sib.back() == this) return;  // new children are already last; parents may hold many
    sib.erase(std::find(sib.begin(), sib.end(), this));
    sib.push_back(this);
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
    localScale_ = s;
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
    Vec3 s = localScale_;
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
    if (worldDirty_) {
        Mat4 local = Mat4::Translation(localPosition_);
        if (hasRotation_) local = local * Mat4::RotationEuler(localEuler_);
        local = local * Mat4::Scale(localScale_);
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return localToWorld_;
}

const Mat4& Transform::worldToLocalMatrix() const {
    if (worldDirty_ || inverseDirty_) {
        worldToLocal_ = localToWorldMatrix().Inverse();
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

void Transform::MarkDirty() {
    if (worldDirty_ && inverseDirty_ && children_.empty()) return;
    worldDirty_ = true;
    inverseDirty_ = true;
    for (Transform* c : children_)
        c->MarkDirty();
}

}  // namespace sl
