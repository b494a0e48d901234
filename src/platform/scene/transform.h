// Position, rotation (Euler angles) and scale of a scene object, and its place in the tree.
// World values are derived from the parent chain; nothing here knows about components.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/math.h"
#include "platform/scene/object.h"

namespace sl {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // Tree. Children keep their order; the last sibling is drawn last (on top).
    Transform* parent() const { return parent_; }
    // Re-parents; with `worldPositionStays` the world position is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_[static_cast<size_t>(index)]; }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;

    // Local values, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localEuler_; }
    void SetLocalEulerAngles(Vec3 degrees);

    // World values.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Vec3 lossyScale() const;
    // The world direction of the local +z axis.
    Vec3 forward() const;
    // Turns the object so that its +z axis points along `direction` (no roll).
    void SetForward(Vec3 direction);

    const Mat4& localToWorldMatrix() const;
    const Mat4& worldToLocalMatrix() const;

  private:
    void MarkDirty();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Vec3 localEuler_;
    Vec3 localScale_ = Vec3::One();
    mutable Mat4 localToWorld_;
    mutable Mat4 worldToLocal_;
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    bool hasRotation_ = false;
};

// A transform lives exactly as long as its object, so handles to it share the object's token.
AliveToken AliveTokenOf(const Transform* t);

}  // namespace sl
