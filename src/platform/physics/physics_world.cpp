// Sphere-versus-box contact detection: body storage, the per-step sweep and began/continued
// bookkeeping. Grid construction lives in box_grid.cpp and exact geometry in box_footprint.cpp.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sl {

namespace {

bool IsFinite(const BoxFootprint& f) {
    return std::isfinite(f.minX) && std::isfinite(f.minZ) && std::isfinite(f.maxX) &&
           std::isfinite(f.maxZ);
}

}  // namespace

PhysicsWorld::PhysicsWorld(PhysicsWorldSettings settings) : settings_(settings) {}

BodyId PhysicsWorld::NextId(BodyId previous, uint32_t slot, uint32_t kindBit) {
    // Generation 0 is never used, which keeps every handed-out id non-zero.
    const uint32_t generation = ((previous >> kIndexBits) & kGenerationMask) % kGenerationMask + 1;
    return kindBit | (generation << kIndexBits) | slot;
}

uint32_t PhysicsWorld::BoxSlot(BodyId id) const {
    const uint32_t slot = id & kIndexMask;
    if ((id & kSphereBit) != 0 || slot >= boxes_.size()) return kNoSlot;
    const Box& b = boxes_[slot];
    return (b.alive && b.id == id) ? slot : kNoSlot;
}

bool PhysicsWorld::IsValid(BodyId id) const {
    return ((id & kSphereBit) != 0 ? SphereSlot(id) : BoxSlot(id)) != kNoSlot;
}

BodyId PhysicsWorld::AddBox(Vec3 center, Vec3 halfExtents, uint64_t userData) {
    uint32_t slot;
    if (!freeBoxes_.empty()) {
        slot = freeBoxes_.back();
        freeBoxes_.pop_back();
    } else {
        if (boxes_.size() > kIndexMask) return kInvalidBodyId;
        slot = uint32_t(boxes_.size());
        boxes_.push_back({});
        boxEnabled_.push_back(0);
        boxStamp_.push_back(0);
    }
    Box& b = boxes_[slot];
    b.footprint = FootprintOf(center, halfExtents);
    b.user = userData;
    b.id = NextId(b.id, slot, 0);
    b.alive = true;
    boxEnabled_[slot] = 1;
    b.finite = IsFinite(b.footprint);
    gridDirty_ = true;
    return b.id;
}

void PhysicsWorld::SetBoxEnabled(BodyId box, bool enabled) {
    const uint32_t slot = BoxSlot(box);
    if (slot == kNoSlot) return;
    Box& b = boxes_[slot];
    if (boxEnabled_[slot] && !enabled && !b.forget) {
        b.forget = true;
        forgottenBoxes_.push_back(slot);
    }
    if (boxEnabled_[slot] != uint8_t(enabled)) gridDirty_ = true;
    boxEnabled_[slot] = enabled;
}

void PhysicsWorld::MoveBox(BodyId box, Vec3 center, Vec3 halfExtents) {
    const uint32_t slot = BoxSlot(box);
    if (slot == kNoSlot) return;
    Box& b = boxes_[slot];
    b.footprint = FootprintOf(center, halfExtents);
    b.finite = IsFinite(b.footprint);
    gridDirty_ = true;
}

void PhysicsWorld::RemoveBox(BodyId box) {
    const uint32_t slot = BoxSlot(box);
    if (slot == kNoSlot) return;
    // Old pairs name the old id, so the slot's next occupant cannot inherit them.
    boxes_[slot].alive = false;
    boxEnabled_[slot] = 0;
    freeBoxes_.push_back(slot);
    gridDirty_ = true;
}

BodyId PhysicsWorld::AddSphere(Vec3 center, float radius, uint64_t userData) {
    uint32_t slot;
    if (!freeSpheres_.empty()) {
        slot = freeSpheres_.back();
        freeSpheres_.pop_back();
    } else {
        if (spheres_.size() > kIndexMask) return kInvalidBodyId;
        slot = uint32_t(spheres_.size());
        spheres_.push_back({});
    }
    Sphere& s = spheres_[slot];
    s.center = center;
    s.radius = radius >= 0.0f ? radius : 0.0f;
    // The grid answers a sphere from one cell if its boxes were filed with a margin of its
    // radius at least; a far larger sphere is rare and is better served by reading a range of
    // cells than by filing every box in many more of them.
    if (s.radius > gridMargin_ && s.radius <= kMaxMarginCells * settings_.cellSize) {
        gridMargin_ = s.radius;
        gridDirty_ = true;
    }
    s.user = userData;
    s.id = NextId(s.id, slot, kSphereBit);
    s.alive = true;
    s.enabled = true;
    return s.id;
}

void PhysicsWorld::SetSphereEnabled(BodyId sphere, bool enabled) {
    const uint32_t slot = SphereSlot(sphere);
    if (slot == kNoSlot) return;
    Sphere& s = spheres_[slot];
    if (s.enabled && !enabled) s.forget = true;
    s.enabled = enabled;
}

void PhysicsWorld::RemoveSphere(BodyId sphere) {
    const uint32_t slot = SphereSlot(sphere);
    if (slot == kNoSlot) return;
    spheres_[slot].alive = false;
    spheres_[slot].enabled = false;
    freeSpheres_.push_back(slot);
}

void PhysicsWorld::RebuildGrid() {
    gridScratch_.clear();
    for (uint32_t slot = 0; slot < boxes_.size(); ++slot) {
        const Box& b = boxes_[slot];
        // Switched-off boxes stay out: an owner may keep many in place where the spheres fly
        // (layouts it is not showing), and filed here they would be most of what a sphere
        // reads. Boxes switch seldom, and a removal rebuilds anyway, so the rebuild a switch
        // costs is rare.
        if (b.alive && b.finite && boxEnabled_[slot]) gridScratch_.push_back({b.footprint, slot});
    }
    grid_.Build(gridScratch_, settings_.cellSize, gridMargin_);
    gridDirty_ = false;
}

const std::vector<PhysicsWorld::ContactBegin>& PhysicsWorld::DetectContacts() {
    if (gridDirty_) RebuildGrid();
    began_.clear();
    current_.clear();

    // previous_ is grouped by sphere slot in ascending order, like the sweep below, so one
    // forward cursor finds each sphere's old pairs.
    const Pair* old = previous_.data();
    const Pair* const oldEnd = old + previous_.size();

    // Among many spheres each one's cell lies far from the last one's and misses the cache;
    // asking for the cell a few spheres ahead overlaps those misses.
    constexpr uint32_t kCellAhead = 8;
    const uint32_t sphereCount = uint32_t(spheres_.size());
    for (uint32_t s = 0; s < sphereCount; ++s) {
        if (s + kCellAhead < sphereCount) {
            const Sphere& ahead = spheres_[s + kCellAhead];
            grid_.Prefetch(ahead.center.x, ahead.center.z);
        }
        Sphere& sphere = spheres_[s];
        const bool forget = sphere.forget;
        sphere.forget = false;
        if (!sphere.enabled) continue;
        const float x = sphere.center.x;
        const float z = sphere.center.z;
        if (!std::isfinite(x) || !std::isfinite(z)) continue;

        // Most spheres touch nothing, and one that touches nothing begins no contact, whatever
        // it touched before: its old pairs are left for the cursor to pass.
        const size_t touched = grid_.CollectTouching(x, z, sphere.radius, hits_);
        if (touched == 0) continue;

        // Stamp the boxes this sphere touched last step, so each hit below is one lookup.
        if (++stamp_ == 0) {
            std::fill(boxStamp_.begin(), boxStamp_.end(), 0);
            stamp_ = 1;
        }
        while (old != oldEnd && SlotOf(old->sphere) < s)
            ++old;
        for (; old != oldEnd && SlotOf(old->sphere) == s; ++old) {
            const uint32_t b = SlotOf(old->box);
            // A pair of the slot's previous sphere, or of a box since removed, does not count.
            if (!forget && old->sphere == sphere.id && boxes_[b].id == old->box &&
                !boxes_[b].forget) {
                boxStamp_[b] = stamp_;
            }
        }

        const size_t firstBegan = began_.size();
        for (size_t h = 0; h < touched; ++h) {
            // The grid holds only boxes that are switched on, as it was rebuilt above when
            // any was switched.
            const uint32_t b = hits_[h];
            const Box& box = boxes_[b];
            current_.push_back({sphere.id, box.id});
            if (boxStamp_[b] != stamp_) {
                began_.push_back({sphere.id, box.id, sphere.user, box.user,
                                  SphereBoxContact(box.footprint, sphere.center)});
            }
        }
        // Hits come in grid order; only the few new ones need putting in box order.
        for (size_t i = firstBegan + 1; i < began_.size(); ++i) {
            for (size_t j = i; j > firstBegan && SlotOf(began_[j - 1].box) > SlotOf(began_[j].box);
                 --j) {
                std::swap(began_[j - 1], began_[j]);
            }
        }
    }

    for (const uint32_t slot : forgottenBoxes_)
        boxes_[slot].forget = false;
    forgottenBoxes_.clear();
    std::swap(previous_, current_);
    return began_;
}

}  // namespace sl
