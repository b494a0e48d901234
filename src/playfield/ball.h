// A ball: flies in a straight line in the field's plane, bounces off what it touches, damages
// bricks by its penetration level, passes through bricks while that lasts, and earns money on
// every brick contact.
#pragma once

#include "platform/render/mesh_renderer.h"
#include "platform/scene/component.h"
#include "platform/scene/template_object.h"
#include "platform/ui/text.h"

class Ball : public sl::Component {
  public:
    sl::Ref<sl::Text> LevelText;
    float Speed = 10;
    sl::Ref<sl::MeshRenderer> Mesh;
    sl::Vec3 MoveDir;
    sl::Ref<sl::Component> RigidbodyComp;
    int Level = 0;
    int PenetrationLevel = 1;
    int PenetrationUsedCount = 0;
    sl::Template VFX_NewBall;
    // The field's inner bounds (x and z), given by the fleet: a ball whose step ends past them
    // is held on the bound and turned back into the field. At the top speeds a step carries a
    // centre deep past a wall's face, where near a corner the nearest face is the wall's end
    // or two walls' normals cancel; their contacts then go on unreported and the ball would
    // sink through the wall.
    sl::Vec2 FieldMin{-1e9f, -1e9f}, FieldMax{1e9f, 1e9f};

    void SetColor(sl::Color color);
    void SetLevel(int level) { Level = level; }
    int GetLevel() const { return Level; }
    void SetPenetrationLevel(int level) { PenetrationLevel = level; }
    int GetPenetrationLevel() const { return PenetrationLevel; }
    // Shrinks the ball away and parks it, switched off, at the fleet's spawn point.
    void MoveToOrigin();

    // `d` at unit length, or (0, 0, 0) when it is too short to have a direction.
    static sl::Vec3 Normalised(sl::Vec3 d);
    // Reflects the direction off a contact normal flattened to the field's plane.
    void Bounce(sl::Vec3 normal);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const sl::Collision& collision) override;
};
