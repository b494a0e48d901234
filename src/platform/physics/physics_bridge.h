// Colliders as scene components, and the bridge that feeds their positions to the collision
// world and hands its contact reports to the components of both objects.
#pragma once

#include <vector>

#include "platform/physics/physics_world.h"
#include "platform/scene/component.h"

namespace sl {

class PhysicsBridge;

// A static box. Its footprint is taken from the transform when it is switched on (or synced);
// moving or scaling the object afterwards does not move the box, as static boxes stay put.
class BoxCollider : public Component {
  public:
    Vec3 center;              // in local space
    Vec3 size = Vec3::One();  // in local space

    // Takes the footprint from the transform again.
    void SyncTransform();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void Footprint(Vec3& c, Vec3& half) const;
    BodyId id_ = kInvalidBodyId;
};

// A moving sphere whose owner writes its position each physics step; it is not pushed by
// anything. Its position is read from the transform after all physics steps of components,
// unless its owner feeds the world itself (SetFedByOwner).
class SphereBody : public Component {
  public:
    float radius = 0.5f;

    // The body in the collision world while switched on, else kInvalidBodyId.
    BodyId bodyId() const { return id_; }
    // An owner that moves many spheres from arrays of its own writes their positions to the
    // world directly (a SphereMover); the bridge then leaves the transform unread, as reading
    // thousands of scattered transforms every step is what such an owner avoids.
    void SetFedByOwner(bool fed);
    bool fedByOwner() const { return fedByOwner_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsBridge;
    BodyId id_ = kInvalidBodyId;
    int index_ = -1;  // place in the bridge's list of transform-fed spheres
    bool inWorld_ = false;
    bool fedByOwner_ = false;
};

// Moves a set of spheres from its own state each physics step, before contacts are detected,
// and writes their transforms once after the last step of a frame. What it reads of the scene
// during a step is its own business; the bridge only calls it.
class SphereMover {
  public:
    virtual ~SphereMover() = default;
    // One physics step: moves the spheres and writes their positions to `world`.
    virtual void MoveSpheres(PhysicsWorld& world) = 0;
    // After the frame's last physics step: brings the drawn transforms up to date.
    virtual void WriteTransforms() = 0;
};

// Feeds the colliders' positions to the world each physics step and hands its contacts on.
class PhysicsBridge {
  public:
    explicit PhysicsBridge(PhysicsWorld& world) : world_(world) {}

    PhysicsWorld& world() { return world_; }
    // Lets the movers step their spheres, reads every other enabled sphere's position from its
    // transform, finds the contacts that began in this step and reports each to the components
    // of both objects (the sphere's first).
    void DispatchContacts();
    // Called once after a frame's physics steps: the movers write their transforms if any
    // step ran since the last call.
    void FinishSteps();

    void AddSphere(SphereBody& body);
    void RemoveSphere(SphereBody& body);
    void SetFedByOwner(SphereBody& body, bool fed);

    // Movers are stepped in the order they were added. The mover must outlive its entry.
    void AddMover(SphereMover& mover);
    void RemoveMover(SphereMover& mover);

  private:
    void ListSphere(SphereBody& body);
    void UnlistSphere(SphereBody& body);

    PhysicsWorld& world_;
    std::vector<SphereBody*> spheres_;  // the transform-fed ones
    std::vector<SphereMover*> movers_;
    bool steppedSinceFinish_ = false;
    Collision collision_;  // reused, so a contact report allocates nothing
};

}  // namespace sl
