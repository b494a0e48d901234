// Position, rotation (Euler angles) and scale of a scene object, and its place in the tree.
// World values are derived from the parent chain; nothing here knows about components.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/scene/math.h"
#include "platform/scene/object.h"

namespace sl {

class GameObject;
class Transform;

// A local scale that many transforms show at once, written once a frame by whoever drives them
// rather than into each transform. `released` counts the transforms that have taken the value
// back as their own since the driver last looked (see Transform::ShareScale).
struct SharedScale {
    Vec3 value;
    std::uint32_t released = 0;
};

// A rise that many 2D points follow at once, each from where it stood to an end of its own,
// written once a frame by whoever drives them rather than into each point. `released` counts
// the points that have taken their value back as their own since the driver last looked.
struct SharedRise {
    float factor = 0.0f;  // how far along the rise is, eased
    bool risen = false;   // over: every point stands at its end
    std::uint32_t released = 0;
};

// A 2D position that can follow a SharedRise (a widget's anchored position during a pop-up).
// While it follows, reading it works out its value from the rise, so the driver writes nothing
// here; writing it settles the value shown then, counts a release and lets go, as does
// `Keep`. Its owner's transform settles it too on a new child or its removal
// (Transform::FollowRise), so the driver learns of every release through the count.
class RisingPoint {
  public:
    RisingPoint() = default;
    explicit RisingPoint(Vec2 value) : value_(value) {}
    RisingPoint(const RisingPoint&) = delete;
    RisingPoint& operator=(const RisingPoint&) = delete;

    Vec2 value() const { return rise_ ? Following() : value_; }
    void Set(Vec2 value) {
        Keep();
        value_ = value;
    }
    void Keep() {
        if (rise_) Settle();
    }
    // The rise followed now, or nullptr.
    const SharedRise* rise() const { return rise_; }

  private:
    friend class Transform;
    // From the value held now to `end`, reading `rise` from here on.
    void Follow(SharedRise& rise, Vec2 end) {
        Keep();
        end_ = end;
        rise_ = &rise;
    }
    // A tween's blend, so that the value is the one a tween of the point would have written.
    Vec2 Following() const {
        if (rise_->risen) return end_;
        const float e = rise_->factor;
        return {Blend(value_.x, end_.x, e), Blend(value_.y, end_.y, e)};
    }
    void Settle() {
        value_ = Following();
        ++rise_->released;
        rise_ = nullptr;
    }

    Vec2 value_;  // its own value, or where the rise started while it follows one
    Vec2 end_;
    SharedRise* rise_ = nullptr;
};

// The children of one transform in sibling order, walked along their links: nothing is copied.
// A walk whose steps may re-parent or remove children uses `VisitChildrenSafely` instead.
class ChildRange {
  public:
    class iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Transform*;
        using difference_type = std::ptrdiff_t;
        using pointer = Transform* const*;
        using reference = Transform* const&;

        iterator() = default;
        explicit iterator(Transform* at) : at_(at) {}
        reference operator*() const { return at_; }
        iterator& operator++();
        iterator operator++(int) {
            iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const iterator&) const = default;

      private:
        Transform* at_ = nullptr;
    };

    ChildRange(Transform* first, Transform* last) : first_(first), last_(last) {}
    iterator begin() const { return iterator(first_); }
    iterator end() const { return iterator(); }
    bool empty() const { return first_ == nullptr; }
    Transform* front() const { return first_; }
    Transform* back() const { return last_; }

  private:
    Transform* first_;
    Transform* last_;
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    ~Transform();
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // Tree. Children keep their order; the last sibling is drawn last (on top). Siblings are
    // linked to each other, so a parent of thousands of short-lived labels adds and removes one
    // in constant time; finding a child by index walks the links.
    Transform* parent() const { return parent_; }
    // Re-parents; with `worldPositionStays` the world position is kept, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return childCount_; }
    Transform* GetChild(int index) const;
    ChildRange children() const { return {firstChild_, lastChild_}; }
    // Calls `visit` for each child as the children stand now, even when a visit re-parents or
    // removes children (switch-on and removal steps may). Objects stay allocated until the
    // scene compacts, so a child taken away mid-walk is still safe to visit.
    template <class Visit>
    void VisitChildrenSafely(Visit&& visit) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();
    bool IsChildOf(const Transform& ancestor) const;

    // Local values, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Vec3 localScale() const { return scaleShared_ ? SharedScaleHeld()->value : localScale_; }
    void SetLocalScale(Vec3 s);
    // Shows `shared.value` as the local scale from now on, with nothing written here when it
    // changes, until a write of the scale, a new child or the object's removal settles the value
    // shown then into the transform (counted in `shared.released`). A transform with children
    // keeps its own scale (their cached matrices would go stale unseen): false then.
    bool ShareScale(SharedScale& shared);
    const SharedScale* sharedScale() const { return scaleShared_ ? SharedScaleHeld() : nullptr; }
    // Settles a shared scale as the transform's own; nothing to do for one of its own.
    void KeepScale() {
        if (scaleShared_) SettleScale();
    }
    // Lets `point`, a position held by a part of this transform's object, follow `rise` to
    // `end` from the value it holds now. A new child or the object's removal settles it, as it
    // does a shared scale (`KeepDriven`); so does any write of the point itself.
    void FollowRise(RisingPoint& point, SharedRise& rise, Vec2 end) {
        if (risingPoint_ != nullptr && risingPoint_ != &point) risingPoint_->Keep();
        point.Follow(rise, end);
        risingPoint_ = &point;
    }
    // Settles whatever drives the transform or its object's point: its removal or a new child.
    void KeepDriven() {
        KeepScale();
        if (risingPoint_ != nullptr) risingPoint_->Keep();
    }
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
    // Whether the world matrix waits to be rebuilt at its next read. A write to a transform
    // that waits leaves its children alone, as they wait too; a writer of many transforms may
    // ask, so as to fetch the children's memory ahead only where the write will touch it.
    bool worldMatrixStale() const { return worldDirty_; }
    // Asks for the memory a scale write touches, for a writer of many scattered transforms.
    [[gnu::always_inline]] void PrefetchScaleWrite() const {
        __builtin_prefetch(&worldDirty_, 1);
        __builtin_prefetch(&localScale_.x, 1);
        __builtin_prefetch(&localScale_.z, 1);
    }
    // The same for what following a rise, and letting go of it, read beyond that: the point's
    // pointer, a line further on (a shared scale's sits in the scale's place).
    [[gnu::always_inline]] void PrefetchDrivers() const { __builtin_prefetch(&risingPoint_, 1); }

  private:
    friend class ChildRange::iterator;
    friend class Scene;  // hangs a new object under its parent and lets a removed one go
    void MarkDirty();
    void SettleScale();
    void Unlink();
    void LinkLast(Transform& parent);
    // Tree links only, for the scene, which counts the change itself: a new object goes last
    // under `parent` (its world matrix is stale from birth), a removed one leaves its parent.
    void LinkNew(Transform& parent) {
        parent_ = &parent;
        LinkLast(parent);
    }
    void LeaveParent() {
        Unlink();
        parent_ = nullptr;
        MarkDirty();
    }
    // One list shared by every walk in progress, nested walks stacked on top; scene objects
    // are made and removed on the frame loop's thread only.
    static std::vector<Transform*>& VisitScratch();

    // The cached matrices, made at the first read of either: a label or a ball never reads its
    // own (a child's world position is its parent's matrix applied to its local position), and
    // an inverse is only ever read from a parent, so most objects never carry them.
    struct CachedMatrices {
        Mat4 localToWorld;
        Mat4 worldToLocal;
    };
    CachedMatrices& Matrices() const;
    // While the scale is shared, the transform's own value is not kept (the shared one is
    // settled into it on letting go), so its place holds the pointer to the shared one: a
    // scale read then finds the pointer in the line it reads anyway, and the transform is a
    // pointer the smaller.
    static_assert(sizeof(SharedScale*) <= sizeof(Vec3));
    SharedScale* SharedScaleHeld() const {
        SharedScale* shared = nullptr;
        std::memcpy(&shared, &localScale_, sizeof shared);
        return shared;
    }
    void HoldSharedScale(SharedScale* shared) {
        std::memcpy(static_cast<void*>(&localScale_), &shared, sizeof shared);
    }

    GameObject& owner_;
    // What a write of the local position or scale reads and writes (the parent, the flags, the
    // local position and scale, the first child) comes right after the owner and within one
    // cache line, as the owner ends a line with the owner reference: among many moving objects
    // or floating labels each write misses the cache, and one line costs one miss. Marking a
    // subtree stale reads the flags and the links to the first child and the next sibling, here
    // too.
    Transform* parent_ = nullptr;
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    bool hasRotation_ = false;
    bool scaleShared_ = false;  // read with the scale, so a transform of its own pays no miss
    Vec3 localPosition_;
    Vec3 localScale_ = Vec3::One();  // or, while `scaleShared_`, the SharedScale shown
    int childCount_ = 0;
    Transform* firstChild_ = nullptr;
    Transform* nextSibling_ = nullptr;
    // Read when the tree changes or the transform turns.
    Transform* lastChild_ = nullptr;
    Transform* prevSibling_ = nullptr;
    mutable CachedMatrices* matrices_ = nullptr;  // from a pool; given back with the transform
    RisingPoint* risingPoint_ = nullptr;  // the point that last followed a rise, for KeepDriven
    // Last, so that the padding after it is at the end, where an owner may put a field of its
    // own (GameObject does).
    Vec3 localEuler_;
};

inline ChildRange::iterator& ChildRange::iterator::operator++() {
    at_ = at_->nextSibling_;
    return *this;
}

template <class Visit>
void Transform::VisitChildrenSafely(Visit&& visit) const {
    if (!firstChild_) return;
    std::vector<Transform*>& scratch = VisitScratch();
    const size_t base = scratch.size();
    for (Transform* c = firstChild_; c; c = c->nextSibling_)
        scratch.push_back(c);
    const size_t end = scratch.size();
    // Nested walks push above `end` and pop back to it, so this walk's entries stay put; the
    // list may move as it grows, hence the index.
    for (size_t i = base; i < end; ++i)
        visit(scratch[i]);
    scratch.resize(base);
}

// A transform lives exactly as long as its object, so handles to it share the object's token.
AliveToken AliveTokenOf(const Transform* t);

}  // namespace sl
