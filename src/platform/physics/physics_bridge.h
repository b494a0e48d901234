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
// anything. Its position is read from the transform after all physics steps of components.
class SphereBody : public Component {
  public:
    float radius = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class PhysicsBridge;
    BodyId id_ = kInvalidBodyId;
    int index_ = -1;  // place in the bridge's list of spheres
};

// Feeds the colliders' positions to the world each physics step and hands its contacts on.
class PhysicsBridge {
  public:
    explicit PhysicsBridge(PhysicsWorld& world) : world_(world) {}

    PhysicsWorld& world() { return world_; }
    // Reads every enabled sphere's position, finds the contacts that began in this step and
    // reports each to the components of both objects (the sphere's first).
    void DispatchContacts();

    void AddSphere(SphereBody& body);
    void RemoveSphere(SphereBody& body);

  private:
    PhysicsWorld& world_;
    std::vector<SphereBody*> spheres_;
    Collision collision_;  // reused, so a contact report allocates nothing
};

}  // namespace sl
