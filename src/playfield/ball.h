// A ball: flies in a straight line in the field's plane, bounces off what it touches, damages
// bricks by its penetration level, passes through bricks while that lasts, and earns money on
// every brick contact.
#pragma once

#include "platform/physics/physics_bridge.h"
#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/template_object.h"
#include "platform/ui/text.h"
#include "playfield/ball_motion.h"

class Ball : public sl::Component {
    // At the front, in the cache line that calling the component loads anyway: every accessor
    // of the flight state goes through these, and among many balls each further line of a
    // component is a cache miss of its own.
    friend class BallMotion;
    BallMotion* motion_ = nullptr;
    int slot_ = -1;

  public:
    sl::Ref<sl::Text> LevelText;
    sl::Ref<sl::MeshRenderer> Mesh;
    sl::Ref<sl::Component> RigidbodyComp;
    int Level = 0;
    sl::Template VFX_NewBall;

    // The flight state lives in the fleet's arrays from the ball's creation step to its
    // removal, so that one loop moves every ball; these reach it (or the ball's own copy
    // while it has no fleet).
    float Speed() const;
    void SetSpeed(float speed);
    sl::Vec3 MoveDir() const;
    void SetMoveDir(sl::Vec3 dir);
    // The world position the ball flies from. While it flies the transform takes it once a
    // frame, after the physics steps; during a step this is where the ball is.
    sl::Vec3 Position() const;
    // Places the ball at once: its flight, its transform and its sphere.
    void SetPosition(sl::Vec3 position);
    // The field's inner bounds (x and z), given by the fleet: a ball whose step ends past them
    // is held on the bound and turned back into the field.
    void SetField(sl::Vec2 min, sl::Vec2 max);
    sl::Vec2 FieldMin() const;
    sl::Vec2 FieldMax() const;
    int GetPenetrationUsedCount() const;
    void SetPenetrationUsedCount(int count);

    void SetColor(sl::Color color);
    void SetLevel(int level) { Level = level; }
    int GetLevel() const { return Level; }
    void SetPenetrationLevel(int level);
    int GetPenetrationLevel() const;
    // Shrinks the ball away and parks it, switched off, at the fleet's spawn point.
    void MoveToOrigin();

    // `d` at unit length, or (0, 0, 0) when it is too short to have a direction.
    static sl::Vec3 Normalised(sl::Vec3 d);
    // Reflects the direction off a contact normal flattened to the field's plane.
    void Bounce(sl::Vec3 normal);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnCollisionEnter(const sl::Collision& collision) override;

  private:
    bool InFleet() const { return motion_ != nullptr; }
    void UpdateFlying();

    sl::SphereBody* body_ = nullptr;
    BallState own_;  // while the ball has no slot
    bool started_ = false;
};
