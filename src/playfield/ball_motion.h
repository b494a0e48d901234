// BallMotion: the flight state of every ball of a fleet, held in arrays and advanced in one loop
// per physics step; what a ball does when it touches something stays with Ball.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/physics_bridge.h"
#include "platform/scene/math.h"

class Ball;
namespace sl {
class Transform;
}

// What a ball flies with. A ball keeps it itself while it has no place in a fleet's arrays.
struct BallState {
    sl::Vec3 position;
    sl::Vec3 moveDir;
    float speed = 10;
    // The field's inner bounds (x and z): a ball whose step ends past them is held on the bound
    // and turned back into the field.
    sl::Vec2 fieldMin{-1e9f, -1e9f}, fieldMax{1e9f, 1e9f};
    int penetrationLevel = 1;
    int penetrationUsedCount = 0;
};

// The arrays and the step. Slots are dense: removing one moves the last ball into it, which is
// harmless as every ball flies on its own; the order of contacts is the collision world's.
class BallMotion {
  public:
    // What the step reads and writes for each ball, packed so that the loop walks one array,
    // and what a contact reads besides: among many balls the few that touch something in a
    // step lie far apart, so each array a contact reads costs it a cache miss of its own.
    struct Flight {
        sl::Vec3 position;
        sl::Vec3 moveDir;
        float speed;
        sl::BodyId body;  // the ball's sphere in the collision world
        sl::Vec2 fieldMin, fieldMax;
        int penetrationLevel;
        int penetrationUsedCount;
    };

    // Gives the ball a slot holding `state`; it does not fly until SetFlying.
    int Add(Ball& ball, const BallState& state, sl::Transform& transform, sl::SphereBody* body);
    // Frees the ball's slot and returns what it held.
    BallState Remove(int slot);
    // Hands every ball its state back, for a fleet that goes before its balls.
    void DetachAll();
    int size() const { return static_cast<int>(flights_.size()); }

    Flight& flight(int slot) { return flights_[static_cast<size_t>(slot)]; }
    const Flight& flight(int slot) const { return flights_[static_cast<size_t>(slot)]; }
    int& penetrationLevel(int slot) { return flight(slot).penetrationLevel; }
    int& penetrationUsedCount(int slot) { return flight(slot).penetrationUsedCount; }
    BallState StateOf(int slot) const;
    // A flying ball moves each step; one that is parked, switched off or not started stays.
    void SetFlying(int slot, bool flying) { flying_[static_cast<size_t>(slot)] = flying ? 1 : 0; }
    // Takes the sphere's current id: it changes whenever the sphere is switched back on.
    void RefreshBody(int slot);

    // One physics step of every flying ball: speed times both game speeds times the step, at
    // most kMaxStepDistance, reflected back into the field at its bounds; the new position goes
    // to the collision world.
    void Step(float mainGameSpeed, float tapGameSpeed, float fixedDeltaTime,
              sl::PhysicsWorld& world);
    // The drawn transform of every flying ball takes its position.
    void WriteTransforms();

    // Contacts are found where a ball stands after each step; a longer step than a brick and a
    // ball are wide together would let it jump over the smallest brick. Only the developer's
    // top speeds come near it.
    static constexpr float kMaxStepDistance = 0.9f;

  private:
    std::vector<Flight> flights_;
    std::vector<uint8_t> flying_;
    std::vector<Ball*> balls_;
    std::vector<sl::Transform*> transforms_;
    std::vector<sl::SphereBody*> bodies_;
};
