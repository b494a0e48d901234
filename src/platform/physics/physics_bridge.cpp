// Keeps the collision world in step with the colliders and delivers its reports.
#include "platform/physics/physics_bridge.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace sl {

namespace {
PhysicsWorld& World(const Component& c) {
    return c.gameObject().scene().Service<PhysicsWorld>();
}
PhysicsBridge& Bridge(const Component& c) {
    return c.gameObject().scene().Service<PhysicsBridge>();
}
}  // namespace

void BoxCollider::Footprint(Vec3& c, Vec3& half) const {
    const Transform& t = transform();
    c = t.localToWorldMatrix().TransformPoint(center);
    Vec3 s = t.lossyScale();
    half = {std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2, std::fabs(size.z * s.z) / 2};
}

void BoxCollider::OnEnable() {
    Vec3 c, half;
    Footprint(c, half);
    PhysicsWorld& world = World(*this);
    if (id_ == kInvalidBodyId || !world.IsValid(id_)) {
        id_ = world.AddBox(c, half, reinterpret_cast<uint64_t>(this));
    } else {
        world.MoveBox(id_, c, half);
        world.SetBoxEnabled(id_, true);
    }
}

void BoxCollider::SyncTransform() {
    if (id_ == kInvalidBodyId) return;
    Vec3 c, half;
    Footprint(c, half);
    World(*this).MoveBox(id_, c, half);
}

void BoxCollider::OnDisable() {
    if (id_ != kInvalidBodyId) World(*this).SetBoxEnabled(id_, false);
}

void BoxCollider::OnDestroy() {
    if (id_ != kInvalidBodyId) World(*this).RemoveBox(id_);
    id_ = kInvalidBodyId;
}

void SphereBody::SetFedByOwner(bool fed) {
    if (inWorld_) {
        Bridge(*this).SetFedByOwner(*this, fed);
    } else {
        fedByOwner_ = fed;
    }
}

void SphereBody::OnEnable() {
    Bridge(*this).AddSphere(*this);
}
void SphereBody::OnDisable() {
    Bridge(*this).RemoveSphere(*this);
}
void SphereBody::OnDestroy() {
    Bridge(*this).RemoveSphere(*this);
}

void PhysicsBridge::AddSphere(SphereBody& body) {
    if (body.inWorld_) return;
    body.id_ = world_.AddSphere(body.transform().position(), body.radius,
                                reinterpret_cast<uint64_t>(&body));
    body.inWorld_ = true;
    if (!body.fedByOwner_) ListSphere(body);
}

void PhysicsBridge::RemoveSphere(SphereBody& body) {
    if (!body.inWorld_) return;
    world_.RemoveSphere(body.id_);
    body.id_ = kInvalidBodyId;
    body.inWorld_ = false;
    UnlistSphere(body);
}

void PhysicsBridge::SetFedByOwner(SphereBody& body, bool fed) {
    body.fedByOwner_ = fed;
    if (!body.inWorld_) return;
    if (fed) {
        UnlistSphere(body);
    } else {
        ListSphere(body);
    }
}

void PhysicsBridge::ListSphere(SphereBody& body) {
    if (body.index_ >= 0) return;
    body.index_ = static_cast<int>(spheres_.size());
    spheres_.push_back(&body);
}

void PhysicsBridge::UnlistSphere(SphereBody& body) {
    if (body.index_ < 0) return;
    SphereBody* last = spheres_.back();
    spheres_[static_cast<size_t>(body.index_)] = last;
    last->index_ = body.index_;
    spheres_.pop_back();
    body.index_ = -1;
}

void PhysicsBridge::AddMover(SphereMover& mover) {
    if (std::find(movers_.begin(), movers_.end(), &mover) == movers_.end()) {
        movers_.push_back(&mover);
    }
}

void PhysicsBridge::RemoveMover(SphereMover& mover) {
    std::erase(movers_, &mover);
}

void PhysicsBridge::FinishSteps() {
    if (!steppedSinceFinish_) return;
    steppedSinceFinish_ = false;
    for (size_t i = 0; i < movers_.size(); ++i)
        movers_[i]->WriteTransforms();
}

namespace {

// The index of the first component at or after `from` that declares a contact step, or the
// list's length when none does. Past the mask's top bit every component counts.
size_t NextContactTaker(const GameObject& o, size_t from) {
    const size_t n = o.components().size();
    constexpr size_t kTop = 31;
    if (from >= kTop) return std::min(from, n);
    const uint32_t later = o.contactTakers() >> from;
    if (later == 0) return n;
    return std::min(from + size_t(std::countr_zero(later)), n);
}

// Tells every component of `o` that takes contacts, in list order. A call may add components
// to the object, so the list and its mask are read again after each one.
void TellContact(GameObject& o, const Collision& collision) {
    for (size_t i = NextContactTaker(o, 0); i < o.components().size();
         i = NextContactTaker(o, i + 1)) {
        Component* comp = o.components()[i].get();
        if (comp->isActiveAndEnabled()) comp->OnCollisionEnter(collision);
    }
}

void Prefetch(const void* p) {
    __builtin_prefetch(p);
}

// A component's owner and switches (the base's 40 bytes) and the first few fields of its own,
// such as a ball's place in its fleet, lie in its first 52 bytes. Components sit in their pools
// at any 8-byte boundary, so those bytes often straddle two lines; both are asked for.
void PrefetchHead(const Component* c) {
    Prefetch(c);
    Prefetch(reinterpret_cast<const char*>(c) + 51);
}

}  // namespace

void PhysicsBridge::DispatchContacts() {
    steppedSinceFinish_ = true;
    // By index: a mover may add or remove movers (never itself while stepping).
    for (size_t i = 0; i < movers_.size(); ++i)
        movers_[i]->MoveSpheres(world_);
    for (SphereBody* s : spheres_)
        world_.SetSpherePosition(s->id_, s->transform().position());
    const auto& began = world_.DetectContacts();
    if (began.empty()) return;
    collision_.contacts.resize(1);
    // Each report reads the sphere's component, its object's list of components and the ones
    // that take contacts, all scattered over the heap and, among many spheres, rarely in the
    // cache, each address found in the one before. So the loop asks for them in stages a few
    // reports ahead, every stage reading only what an earlier one asked for, and the misses
    // overlap instead of coming one after the other.
    constexpr size_t kBodyAhead = 12;
    constexpr size_t kObjectAhead = 8;
    constexpr size_t kListAhead = 4;
    constexpr size_t kTakerAhead = 2;
    // The other side gets the same stages up to its list; from there its parts are asked for
    // rather than its contact takers: a box rarely takes contacts itself, while whoever takes
    // the sphere's looks the box's object over (a ball, for the brick on it).
    constexpr size_t kPartsAsked = 4;
    auto sphereAt = [&](size_t r) { return reinterpret_cast<SphereBody*>(began[r].sphereUser); };
    auto boxAt = [&](size_t r) { return reinterpret_cast<BoxCollider*>(began[r].boxUser); };
    auto askObject = [](const GameObject& o) {
        // The object's first line holds the mask of contact takers, which the last stage
        // reads; its list of parts lies two lines further on, past the transform.
        Prefetch(&o);
        Prefetch(&o.components());
        Prefetch(reinterpret_cast<const char*>(&o.components()) + 40);
    };
    for (size_t r = 0; r < began.size(); ++r) {
        if (r + kBodyAhead < began.size()) {
            PrefetchHead(sphereAt(r + kBodyAhead));
            PrefetchHead(boxAt(r + kBodyAhead));
        }
        if (r + kObjectAhead < began.size()) {
            askObject(sphereAt(r + kObjectAhead)->gameObject());
            askObject(boxAt(r + kObjectAhead)->gameObject());
        }
        if (r + kListAhead < began.size()) {
            Prefetch(sphereAt(r + kListAhead)->gameObject().components().data());
            Prefetch(boxAt(r + kListAhead)->gameObject().components().data());
        }
        if (r + kTakerAhead < began.size()) {
            const GameObject& o = sphereAt(r + kTakerAhead)->gameObject();
            const size_t i = NextContactTaker(o, 0);
            if (i < o.components().size()) PrefetchHead(o.components()[i].get());
            const ComponentList& parts = boxAt(r + kTakerAhead)->gameObject().components();
            const size_t n = std::min(parts.size(), kPartsAsked);
            for (size_t k = 0; k < n; ++k)
                Prefetch(parts[k].get());
        }
        const auto& c = began[r];
        // A report may switch off or remove the other side; a removed body's component stays
        // allocated until the end of the frame, and a switched-off one is skipped.
        auto* sphere = reinterpret_cast<SphereBody*>(c.sphereUser);
        auto* box = reinterpret_cast<BoxCollider*>(c.boxUser);
        if (!sphere->isActiveAndEnabled() || !box->isActiveAndEnabled()) continue;
        GameObject& a = sphere->gameObject();
        GameObject& b = box->gameObject();
        collision_.contacts[0] = {c.cp.point, c.cp.normal};
        collision_.gameObject = &b;
        TellContact(a, collision_);
        collision_.gameObject = &a;
        collision_.contacts[0] = {c.cp.point, c.cp.normal};
        TellContact(b, collision_);
    }
}

}  // namespace sl
