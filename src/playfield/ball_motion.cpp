// The fleet's flight arrays: adding and removing balls, the step and the transform write.
#include "playfield/ball_motion.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/transform.h"
#include "playfield/ball.h"

int BallMotion::Add(Ball& ball, const BallState& state, sl::Transform& transform,
                    sl::SphereBody* body) {
    const int slot = size();
    flights_.push_back({state.position, state.moveDir, state.speed,
                        body ? body->bodyId() : sl::kInvalidBodyId, state.fieldMin, state.fieldMax,
                        state.penetrationLevel, state.penetrationUsedCount});
    flying_.push_back(0);
    balls_.push_back(&ball);
    transforms_.push_back(&transform);
    bodies_.push_back(body);
    return slot;
}

BallState BallMotion::StateOf(int slot) const {
    const Flight& f = flights_[static_cast<size_t>(slot)];
    return {f.position,
            f.moveDir,
            f.speed,
            f.fieldMin,
            f.fieldMax,
            f.penetrationLevel,
            f.penetrationUsedCount};
}

BallState BallMotion::Remove(int slot) {
    const BallState state = StateOf(slot);
    const size_t i = static_cast<size_t>(slot);
    const size_t last = flights_.size() - 1;
    if (i != last) {
        flights_[i] = flights_[last];
        flying_[i] = flying_[last];
        balls_[i] = balls_[last];
        transforms_[i] = transforms_[last];
        bodies_[i] = bodies_[last];
        balls_[i]->slot_ = slot;
    }
    flights_.pop_back();
    flying_.pop_back();
    balls_.pop_back();
    transforms_.pop_back();
    bodies_.pop_back();
    return state;
}

void BallMotion::DetachAll() {
    while (!flights_.empty()) {
        Ball* ball = balls_.back();
        ball->own_ = Remove(size() - 1);
        ball->motion_ = nullptr;
        ball->slot_ = -1;
    }
}

void BallMotion::RefreshBody(int slot) {
    const size_t i = static_cast<size_t>(slot);
    flights_[i].body = bodies_[i] ? bodies_[i]->bodyId() : sl::kInvalidBodyId;
}

void BallMotion::Step(float mainGameSpeed, float tapGameSpeed, float fixedDeltaTime,
                      sl::PhysicsWorld& world) {
    const size_t n = flights_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!flying_[i]) continue;
        Flight& f = flights_[i];
        // The tap boost and the main speed drive the balls, so a finger release speeds play up.
        // Multiplied in this order, as the rounding of every step depends on it.
        float step = f.speed * mainGameSpeed * tapGameSpeed * fixedDeltaTime;
        step = std::min(step, kMaxStepDistance);
        sl::Vec3 p = f.position + f.moveDir * step;
        // At the top speeds a step carries a centre deep past a wall's face, where near a
        // corner the nearest face is the wall's end or two walls' normals cancel; their
        // contacts then go on unreported and the ball would sink through the wall.
        if (p.x < f.fieldMin.x || p.x > f.fieldMax.x || p.z < f.fieldMin.y || p.z > f.fieldMax.y) {
            if (p.x < f.fieldMin.x) f.moveDir.x = std::fabs(f.moveDir.x);
            if (p.x > f.fieldMax.x) f.moveDir.x = -std::fabs(f.moveDir.x);
            if (p.z < f.fieldMin.y) f.moveDir.z = std::fabs(f.moveDir.z);
            if (p.z > f.fieldMax.y) f.moveDir.z = -std::fabs(f.moveDir.z);
            p.x = std::clamp(p.x, f.fieldMin.x, f.fieldMax.x);
            p.z = std::clamp(p.z, f.fieldMin.y, f.fieldMax.y);
        }
        f.position = p;
        if (!world.SetSpherePosition(f.body, p)) {
            // The sphere was switched off and on since the id was taken (or is off now).
            RefreshBody(static_cast<int>(i));
            world.SetSpherePosition(f.body, p);
        }
    }
}

namespace {
// Asks for what a position write touches ahead of its use: the parent, the flags, the local
// position and the first child's link, at the front, never the cached matrices behind them.
void PrefetchWrite(const sl::Transform* t) {
    const char* p = reinterpret_cast<const char*>(t);
    __builtin_prefetch(p + 8, 1);
    __builtin_prefetch(p + 39, 1);
}
// Asks for the flags and links that marking a child stale reads.
void PrefetchLinks(const sl::Transform* t) {
    const char* p = reinterpret_cast<const char*>(t);
    __builtin_prefetch(p + 16, 1);
    __builtin_prefetch(p + 63, 1);
}
}  // namespace

void BallMotion::WriteTransforms() {
    // Each transform sits in its own object, scattered over the heap: in a large fleet nearly
    // every one misses the cache, one after the other, as each address comes from the read
    // before. So the loop asks for them in stages, well ahead: a ball's transform, then (once
    // that has come in) its children, but only where the write will mark them stale, that is
    // where something read the ball's matrix since the last write. Unread, the children wait
    // already and the write leaves them alone.
    constexpr size_t kTransformAhead = 32;
    constexpr size_t kChildrenAhead = 16;
    const size_t n = flights_.size();
    // The balls hang under their fleet, so the parent's inverse is read once for a run of
    // balls with the same parent rather than once a ball, and each point goes through it as
    // SetPosition would send it, giving the same local position bit for bit. A parent whose
    // matrix went stale since (one under a ball written here) is read again.
    const sl::Transform* parent = nullptr;
    sl::Mat4 toParent;
    for (size_t i = 0; i < n; ++i) {
        if (i + kTransformAhead < n) PrefetchWrite(transforms_[i + kTransformAhead]);
        if (i + kChildrenAhead < n && !transforms_[i + kChildrenAhead]->worldMatrixStale()) {
            // The first and last child are linked from the parent itself; walking the links
            // to any others would wait on each child in turn.
            const sl::ChildRange children = transforms_[i + kChildrenAhead]->children();
            if (!children.empty()) {
                PrefetchLinks(children.front());
                PrefetchLinks(children.back());
            }
        }
        if (!flying_[i]) continue;
        sl::Transform& t = *transforms_[i];
        const sl::Transform* p = t.parent();
        if (!p) {
            t.SetPosition(flights_[i].position);
            continue;
        }
        if (p != parent || p->worldMatrixStale()) {
            parent = p;
            toParent = p->worldToLocalMatrix();
        }
        t.SetLocalPosition(toParent.TransformPoint(flights_[i].position));
    }
}
