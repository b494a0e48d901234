// The base of every behaviour hung on a scene object, with the life-cycle steps the engine calls.
// Order: creation (Awake), switch-on, start (once, before the first frame, only while active),
// physics steps, frame steps, contact begin, switch-off, removal.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/math.h"
#include "platform/scene/object.h"
#include "platform/scene/routine.h"

namespace sl {

class GameObject;
class Transform;
class Engine;  // opaque here: see engine()

// One point where two bodies touch.
struct ContactPoint {
    Vec3 point;
    Vec3 normal;  // points from the other body towards the sphere
};

// A contact that has begun, as the sphere's components are told of it.
struct Collision {
    GameObject* gameObject = nullptr;  // the other object
    std::vector<ContactPoint> contacts;
};

// A behaviour on a scene object; override the steps it takes.
class Component : public Object {
  public:
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    // The engine that runs the scene, for the game's code. The platform's rooms take what they
    // need from the scene instead (gameObject().scene()), which the engine wires.
    Engine& engine() const;

    // The component's own enabled switch; a switched-off component gets no steps.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Reads only the component's own memory: with thousands of objects, a look at each owner
    // would be a cache miss apiece in the per-frame walks.
    bool isActiveAndEnabled() const { return enabled_ && !destroyed_ && ownerActive_; }

    // Starts a timed sequence owned by this component's object; its first steps run at once.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Life-cycle steps, called by the engine.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

  private:
    friend class GameObject;
    friend class Scene;
    friend struct ComponentDelete;
    // Whether it must wait to be started: only a start or a step that waits for it makes that
    // wait worth keeping.
    bool waitsForStart() const { return wantsStart_ || wantsUpdate_ || wantsFixedUpdate_; }
    // Whether its creation would do nothing that anyone could tell from doing it later: it calls
    // nothing, queues nothing, and the switch-off and removal steps that creation enables are
    // not declared either.
    bool createsSilently() const {
        return !wantsAwake_ && !wantsOnEnable_ && !waitsForStart() && !wantsOnDisable_ &&
               !wantsOnDestroy_;
    }
    // Places in the scene's lists of all components and of those it steps, so that a removal
    // leaves a hole there instead of a search.
    std::uint32_t listPlace_ = 0;
    GameObject* owner_ = nullptr;
    std::uint32_t updatePlace_ = 0;
    std::uint32_t fixedUpdatePlace_ = 0;
    // Whether the scene calls the frame and physics steps at all: AddComponent sets them from
    // whether the component's type declares its own, since with thousands of moving objects
    // the empty virtual calls add up.
    bool wantsUpdate_ : 1 = true;
    bool wantsFixedUpdate_ : 1 = true;
    // Whether contacts are worth telling it of, found the same way.
    bool wantsContacts_ : 1 = true;
    // The same for the life-cycle steps: a label's rectangle and text declare none, and with one
    // label per contact the empty calls, and the queues that wait to make them, add up.
    bool wantsAwake_ : 1 = true;
    bool wantsOnEnable_ : 1 = true;
    bool wantsStart_ : 1 = true;
    bool wantsOnDisable_ : 1 = true;
    bool wantsOnDestroy_ : 1 = true;
    bool enabled_ : 1 = true;
    bool awakened_ : 1 = false;
    bool onEnableCalled_ : 1 = false;  // OnEnable ran and OnDisable has not yet
    bool started_ : 1 = false;
    bool destroyed_ : 1 = false;
    bool queuedForStart_ : 1 = false;
    // A copy of the owner's activeInHierarchy(), which the owner keeps in step as it changes.
    bool ownerActive_ : 1 = false;
    // Fills the flags' last bit, so that making a part writes them whole instead of reading the
    // slot's cold line first to keep a bit no one uses.
    bool unusedFlag_ : 1 = false;
    // The pool the component was made in (SlotPool::Listed), in what was padding: its object's
    // list then holds the component by its address alone.
    std::uint16_t poolIndex_ = 0;
};

}  // namespace sl
