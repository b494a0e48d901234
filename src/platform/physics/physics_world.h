// PhysicsWorld: detects when moving spheres begin to touch static boxes in the x-z plane.
// Detection only: no velocities, no response, no sphere-sphere tests and no scene types.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/box_footprint.h"
#include "platform/physics/box_grid.h"
#include "platform/physics/physics_types.h"

namespace sl {

// Tuning of the broad phase.
struct PhysicsWorldSettings {
    // Broad-phase cell edge in world units. Each sphere reads the one cell holding its centre,
    // where every box within the largest radius of it is filed, so a cell about a box wide
    // keeps that list short without filing each box in too many cells.
    float cellSize = 0.25f;
};

// Ids: a freed slot is reused with its generation bumped, so a stale id (after Remove) is
// rejected and every call taking it is a no-op. Box and sphere ids never collide with each
// other. Generations wrap after 2047 reuses of one slot; at most 2^20 bodies of each kind exist
// at once (Add returns kInvalidBodyId beyond that). Not thread-safe: one thread drives a world.
class PhysicsWorld {
  public:
    // A sphere that began to touch a box in the last DetectContacts, with both user values.
    struct ContactBegin {
        BodyId sphere;
        BodyId box;
        uint64_t sphereUser;
        uint64_t boxUser;
        BoxContact cp;  // nearest point of the box's footprint; a centre inside is pushed out
    };

    explicit PhysicsWorld(PhysicsWorldSettings settings = {});

    // Only the x-z footprint is used. Boxes with non-finite coordinates are kept but never touch.
    BodyId AddBox(Vec3 center, Vec3 halfExtents, uint64_t userData);
    // A disabled box forgets the spheres it was touching. A switch rebuilds the grid at the
    // next DetectContacts, which only holds boxes that are switched on.
    void SetBoxEnabled(BodyId box, bool enabled);
    // Rebuilds the grid at the next DetectContacts. Spheres still touching after the move are not
    // reported again: the contact continued.
    void MoveBox(BodyId box, Vec3 center, Vec3 halfExtents);
    void RemoveBox(BodyId box);

    // Negative or NaN radius is stored as 0 (the centre must lie on or in a box to touch).
    BodyId AddSphere(Vec3 center, float radius, uint64_t userData);
    // False, and nothing changes, for an id that is not a live sphere's.
    bool SetSpherePosition(BodyId sphere, Vec3 center) {
        // Inline: owners call this for every sphere every step.
        const uint32_t slot = SphereSlot(sphere);
        if (slot == kNoSlot) return false;
        spheres_[slot].center = center;
        return true;
    }
    // A disabled sphere forgets its contacts; once re-enabled, touching boxes are reported again.
    void SetSphereEnabled(BodyId sphere, bool enabled);
    void RemoveSphere(BodyId sphere);

    bool IsValid(BodyId id) const;
    // Slot index inside the id: dense (reused after Remove), handy for side tables, and the
    // key of the report order.
    static constexpr uint32_t SlotOf(BodyId id) { return id & kIndexMask; }

    // Call after the owners moved their spheres. Returns each sphere-box pair touching now that
    // was not touching at the previous call (or whose body was disabled/removed in between),
    // ordered by SlotOf(sphere), then SlotOf(box): the same call sequence gives the same list.
    // Tangent contact (distance == radius) counts. The list is not changed by Add/Remove/Set
    // calls made while walking it, and stays valid until the next call.
    const std::vector<ContactBegin>& DetectContacts();

  private:
    static constexpr uint32_t kIndexBits = 20;
    static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
    static constexpr uint32_t kGenerationMask = (1u << 11) - 1;
    static constexpr uint32_t kSphereBit = 1u << 31;
    static constexpr uint32_t kNoSlot = ~0u;

    // A moving sphere's slot.
    struct Sphere {
        Vec3 center;
        float radius;
        uint64_t user;
        BodyId id;
        bool alive;
        bool enabled;
        bool forget;  // switched off since the last DetectContacts: its old pairs do not count
    };
    // A static box's slot.
    struct Box {
        BoxFootprint footprint;
        uint64_t user;
        BodyId id;
        bool alive;
        bool forget;  // as for Sphere
        bool finite;  // non-finite boxes stay out of the grid
    };
    // Touching pairs of one step, grouped by sphere slot in ascending order.
    struct Pair {
        BodyId sphere;
        BodyId box;
    };

    uint32_t SphereSlot(BodyId id) const {
        const uint32_t slot = id & kIndexMask;
        if ((id & kSphereBit) == 0 || slot >= spheres_.size()) return kNoSlot;
        const Sphere& s = spheres_[slot];
        return (s.alive && s.id == id) ? slot : kNoSlot;
    }
    uint32_t BoxSlot(BodyId id) const;
    static BodyId NextId(BodyId previous, uint32_t slot, uint32_t kindBit);
    void RebuildGrid();

    PhysicsWorldSettings settings_;
    std::vector<Sphere> spheres_;
    std::vector<Box> boxes_;
    std::vector<uint8_t> boxEnabled_;  // by slot
    std::vector<uint32_t> boxStamp_;   // by slot: == stamp_ if the current sphere touched it
    uint32_t stamp_ = 0;
    std::vector<uint32_t> freeSpheres_;
    std::vector<uint32_t> freeBoxes_;
    std::vector<uint32_t> forgottenBoxes_;  // box slots whose forget flag must be cleared
    // Spheres up to this many cell edges wide in radius are answered from a single cell.
    static constexpr float kMaxMarginCells = 2.0f;
    BoxGrid grid_;
    float gridMargin_ = 0.0f;  // the largest radius of a sphere added, within the cap
    std::vector<BoxGrid::Item> gridScratch_;
    bool gridDirty_ = false;

    std::vector<Pair> previous_;
    std::vector<Pair> current_;
    std::vector<uint32_t> hits_;
    std::vector<ContactBegin> began_;
};

}  // namespace sl
