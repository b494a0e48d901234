// Tests for PhysicsWorld: contact geometry, began-versus-continued bookkeeping, enabling,
// removal and id reuse, and the grid broad phase against a brute-force reference.
#include "platform/physics/physics_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace sl {
namespace {

using Began = std::vector<PhysicsWorld::ContactBegin>;
using IdPairs = std::vector<std::pair<BodyId, BodyId>>;

// Keeps the order of the report, so one comparison with an IdPairs checks both which contacts
// began and how they are sorted.
IdPairs PairsOf(const Began& began) {
    IdPairs out;
    for (const auto& c : began)
        out.emplace_back(c.sphere, c.box);
    return out;
}

void ExpectVecNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-6f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6f) << what;
}

// Box footprint x in [-1, 1], z in [-0.5, 0.5].
constexpr Vec3 kBoxCenter{0.0f, 0.0f, 0.0f};
constexpr Vec3 kBoxHalf{1.0f, 3.0f, 0.5f};

// The sphere's centre and radius, then the contact expected: a point on the box's boundary at the
// sphere's own height, and a normal pointing out of the box. Both stay empty where touches is
// false, as they are not compared.
struct GeometryCase {
    const char* name;
    Vec3 center;
    float radius;
    bool touches;
    Vec3 point;
    Vec3 normal;
};

TEST(PhysicsWorldTest, ContactPointAndNormal) {
    // The corner (1, 0.5) is 0.3 and 0.4 away from a centre at (1.3, 0.9), so 0.5 in all: radius
    // 0.6 touches with normal (0.6, 0, 0.8), radius 0.49 does not. A centre inside leaves by the
    // nearest face: (0.2, 0.4) is 0.1 from +z and 0.8 from +x. 1.25 and 0.25 are exact in binary,
    // so the tangent case tests equality itself.
    const GeometryCase cases[] = {
        {"side +x", {1.2f, 0.7f, 0.1f}, 0.25f, true, {1.0f, 0.7f, 0.1f}, {1, 0, 0}},
        {"side -z", {0.3f, -2.0f, -0.7f}, 0.3f, true, {0.3f, -2.0f, -0.5f}, {0, 0, -1}},
        {"corner +x+z", {1.3f, 0.0f, 0.9f}, 0.6f, true, {1.0f, 0.0f, 0.5f}, {0.6f, 0, 0.8f}},
        {"corner -x-z", {-1.3f, 0.0f, -0.9f}, 0.6f, true, {-1.0f, 0.0f, -0.5f}, {-0.6f, 0, -0.8f}},
        {"inside, nearest +z", {0.2f, 0.0f, 0.4f}, 0.05f, true, {0.2f, 0.0f, 0.5f}, {0, 0, 1}},
        {"inside, nearest -x", {-0.9f, 1.0f, 0.0f}, 0.05f, true, {-1.0f, 1.0f, 0.0f}, {-1, 0, 0}},
        {"centre on the +x edge", {1.0f, 0.0f, 0.0f}, 0.1f, true, {1.0f, 0.0f, 0.0f}, {1, 0, 0}},
        {"zero radius inside", {0.0f, 0.0f, 0.45f}, 0.0f, true, {0.0f, 0.0f, 0.5f}, {0, 0, 1}},
        {"exactly tangent", {1.25f, 0.0f, 0.0f}, 0.25f, true, {1.0f, 0.0f, 0.0f}, {1, 0, 0}},
        {"just apart", {1.2501f, 0.0f, 0.0f}, 0.25f, false, {}, {}},
        {"corner gap", {1.3f, 0.0f, 0.9f}, 0.49f, false, {}, {}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, because a contact carried over from the case before would
        // not be reported as begun.
        PhysicsWorld world;
        const BodyId box = world.AddBox(kBoxCenter, kBoxHalf, 11);
        const BodyId sphere = world.AddSphere(c.center, c.radius, 22);
        const Began& began = world.DetectContacts();
        if (!c.touches) {
            EXPECT_TRUE(began.empty());
            continue;
        }
        // Fatal, since the lines below read began[0].
        ASSERT_EQ(began.size(), 1u);
        EXPECT_EQ(began[0].sphere, sphere);
        EXPECT_EQ(began[0].box, box);
        EXPECT_EQ(began[0].sphereUser, 22u);
        EXPECT_EQ(began[0].boxUser, 11u);
        ExpectVecNear(began[0].cp.point, c.point, "point");
        ExpectVecNear(began[0].cp.normal, c.normal, "normal");
    }
}

TEST(PhysicsWorldTest, ReportsBeginOnceUntilSeparated) {
    PhysicsWorld world;
    const BodyId left = world.AddBox({-1.0f, 0, 0}, {0.5f, 0.5f, 0.5f}, 1);
    const BodyId right = world.AddBox({1.0f, 0, 0}, {0.5f, 0.5f, 0.5f}, 2);
    // The boxes leave a gap from x = -0.5 to 0.5. At z = 3 the ball is 2.5 in front of their
    // faces, far beyond its radius of 0.6.
    const BodyId ball = world.AddSphere({0.0f, 0, 3.0f}, 0.6f, 0);

    EXPECT_TRUE(world.DetectContacts().empty());

    // Straddling the gap touches both boxes: reported in box order.
    world.SetSpherePosition(ball, {0.0f, 0, 0.4f});
    // From x = 0 each box is 0.5 away, within the radius of 0.6.
    EXPECT_EQ(PairsOf(world.DetectContacts()), (IdPairs{{ball, left}, {ball, right}}));

    world.SetSpherePosition(ball, {0.05f, 0, 0.2f});
    // At x = 0.05 the boxes are 0.55 and 0.45 away: both contacts go on, so there is nothing to
    // report.
    EXPECT_TRUE(world.DetectContacts().empty());

    // Leaves the left box only; coming back reports just that one.
    world.SetSpherePosition(ball, {0.8f, 0, 0.2f});
    // At x = 0.8 the ball is inside the right box and 1.3 from the left one. The end of a contact
    // gives no report.
    EXPECT_TRUE(world.DetectContacts().empty());
    world.SetSpherePosition(ball, {0.0f, 0, 0.2f});
    EXPECT_EQ(PairsOf(world.DetectContacts()), (IdPairs{{ball, left}}));

    world.SetSpherePosition(ball, {0.0f, 0, 3.0f});
    // This call is what ends both contacts. Moving a sphere leaves the bookkeeping alone, so
    // without a detection here the trip away would go unnoticed and the return would report
    // nothing.
    EXPECT_TRUE(world.DetectContacts().empty());
    world.SetSpherePosition(ball, {0.0f, 0, 0.4f});
    EXPECT_EQ(PairsOf(world.DetectContacts()), (IdPairs{{ball, left}, {ball, right}}));
}

// The same script runs once with the box and once with the sphere switched, since either side must
// drop the pair when it goes off.
TEST(PhysicsWorldTest, DisabledBodiesForgetContactsAndDoNotCollide) {
    for (const bool toggleSphere : {false, true}) {
        SCOPED_TRACE(toggleSphere ? "sphere disabled" : "box disabled");
        PhysicsWorld world;
        const BodyId box = world.AddBox({0, 0, 0}, {1, 1, 1}, 0);
        const BodyId ball = world.AddSphere({0.5f, 0, 0}, 0.2f, 0);
        auto setEnabled = [&](bool on) {
            if (toggleSphere) {
                world.SetSphereEnabled(ball, on);
            } else {
                world.SetBoxEnabled(box, on);
            }
        };
        ASSERT_EQ(world.DetectContacts().size(), 1u);

        setEnabled(false);
        EXPECT_TRUE(world.DetectContacts().empty());
        // The new place is still inside the box, so this shows that moving a disabled body does
        // not bring it back into play.
        world.SetSpherePosition(ball, {-0.5f, 0, 0});
        EXPECT_TRUE(world.DetectContacts().empty());

        setEnabled(true);
        EXPECT_EQ(PairsOf(world.DetectContacts()), (IdPairs{{ball, box}}));
        EXPECT_TRUE(world.DetectContacts().empty());

        // Switched off and on again between two steps still counts as a fresh contact.
        setEnabled(false);
        setEnabled(true);
        EXPECT_EQ(PairsOf(world.DetectContacts()), (IdPairs{{ball, box}}));
    }
}

// An id stands for one body, not for its slot: when the slot is used again the new box gets a
// different id, and calls with the old one must change nothing.
TEST(PhysicsWorldTest, RemovedBoxIsForgottenAndItsStaleIdIsIgnored) {
    PhysicsWorld world;
    const BodyId old = world.AddBox({0, 0, 0}, {1, 1, 1}, 7);
    const BodyId ball = world.AddSphere({0, 0, 0}, 0.2f, 0);
    EXPECT_EQ(PairsOf(world.DetectContacts()), (IdPairs{{ball, old}}));

    world.RemoveBox(old);
    EXPECT_FALSE(world.IsValid(old));
    EXPECT_TRUE(world.DetectContacts().empty());

    // Same slot, same place: a new box, so a new contact rather than the old one continuing.
    const BodyId fresh = world.AddBox({0, 0, 0}, {1, 1, 1}, 8);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(PhysicsWorld::SlotOf(fresh), PhysicsWorld::SlotOf(old));
    // Taken by slot alone, any of these three calls would disable, move away or remove the fresh
    // box, and the detection below would find no contact.
    world.SetBoxEnabled(old, false);
    world.MoveBox(old, {50, 0, 50}, {1, 1, 1});
    world.RemoveBox(old);
    const Began& began = world.DetectContacts();
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].box, fresh);
    EXPECT_EQ(began[0].boxUser, 8u);
}

TEST(PhysicsWorldTest, RemovedSphereIsForgottenAndItsStaleIdIsIgnored) {
    PhysicsWorld world;
    const BodyId box = world.AddBox({0, 0, 0}, {1, 1, 1}, 0);
    const BodyId old = world.AddSphere({0, 0, 0}, 0.2f, 1);
    ASSERT_EQ(world.DetectContacts().size(), 1u);

    world.RemoveSphere(old);
    // No detection runs between the removal and this call, so RemoveSphere itself has to clear the
    // old contact; otherwise the new sphere could pass for the old one still touching.
    const BodyId fresh = world.AddSphere({0.5f, 0, 0}, 0.2f, 2);
    EXPECT_NE(fresh, old);
    world.SetSpherePosition(old, {40, 0, 40});
    world.SetSphereEnabled(old, false);
    EXPECT_EQ(PairsOf(world.DetectContacts()), (IdPairs{{fresh, box}}));
    EXPECT_FALSE(world.IsValid(old));
    EXPECT_TRUE(world.IsValid(fresh));
    // Box and sphere ids live in separate spaces.
    EXPECT_FALSE(world.IsValid(kInvalidBodyId));
    world.SetSpherePosition(box, {40, 0, 40});
    EXPECT_TRUE(world.DetectContacts().empty());
}

TEST(PhysicsWorldTest, MovedBoxCollidesAtItsNewPlaceOnly) {
    PhysicsWorld world;
    world.AddBox({-4, 0, -7}, {0.5f, 0.5f, 0.5f}, 0);  // keeps the grid bounds wide
    const BodyId box = world.AddBox({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 0);
    // A sphere waits at each of the two places, so the report tells where the box is being looked
    // up.
    const BodyId atOld = world.AddSphere({0, 0, 0}, 0.2f, 0);
    const BodyId atNew = world.AddSphere({3, 0, 5}, 0.2f, 0);
    EXPECT_EQ(PairsOf(world.DetectContacts()), (IdPairs{{atOld, box}}));

    // The box now spans z from 5 to 6, and the waiting sphere's centre lies on its near face.
    world.MoveBox(box, {3, 0, 5.5f}, {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(PairsOf(world.DetectContacts()), (IdPairs{{atNew, box}}));

    // Still touching after a small move: the contact continues.
    world.MoveBox(box, {3.1f, 0, 5.5f}, {0.6f, 0.5f, 0.5f});
    EXPECT_TRUE(world.DetectContacts().empty());
}

TEST(PhysicsWorldTest, SpheresOutsideTheGridAndOddCoordinates) {
    PhysicsWorld world;
    const BodyId box = world.AddBox({0, 0, 0}, {1, 1, 1}, 0);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Their ids are not kept, because none of these spheres may appear in the report: far,
    // infinite and NaN centres all count as out of reach.
    for (const Vec3 p : {Vec3{1000, 0, 0}, Vec3{-1e30f, 0, 1e30f}, Vec3{inf, 0, 0},
                         Vec3{0, 0, -inf}, Vec3{nan, 0, 0}, Vec3{0, 0, nan}}) {
        world.AddSphere(p, 0.3f, 0);
    }
    // Centre outside the grid bounds, reach inside them.
    const BodyId edge = world.AddSphere({-1.2f, 0, 1.15f}, 0.3f, 0);
    // Boxes added later stretch the grid to wherever they are.
    const BodyId far = world.AddSphere({100.0f, 0, -100.0f}, 0.3f, 0);
    const BodyId farBox = world.AddBox({100.0f, 0, -100.5f}, {1, 1, 0.3f}, 0);
    // A box with a NaN width must touch nothing and must not disturb the lookup of the other
    // boxes.
    world.AddBox({0, 0, 0}, {nan, 1, 1}, 0);
    // The edge sphere is 0.2 and 0.15 from the box's corner at (-1, 1), so 0.25 away with a radius
    // of 0.3. The far sphere is 0.2 from its box's face at z = -100.2.
    EXPECT_EQ(PairsOf(world.DetectContacts()), (IdPairs{{edge, box}, {far, farBox}}));
}

// Brute-force model of the documented behaviour: every live pair tested every step.
class Reference {
  public:
    void AddBox(BodyId id, const BoxFootprint& fp, uint64_t user) { boxes_[id] = {fp, user, true}; }
    void SetBoxEnabled(BodyId id, bool on) {
        // Only switching off forgets contacts. Switching on a body that is already on must leave
        // them running, and the random calls do repeat a state.
        if (!on) Forget(id, false);
        // The index operator would create an entry for an unknown id, so callers must pass live
        // ids only; this model does not cover stale ones.
        boxes_[id].enabled = on;
    }
    // Contacts are kept: if the box still touches the same sphere at its new place, nothing new is
    // reported.
    void MoveBox(BodyId id, const BoxFootprint& fp) { boxes_[id].fp = fp; }
    void RemoveBox(BodyId id) {
        Forget(id, false);
        boxes_.erase(id);
    }
    void AddSphere(BodyId id, Vec3 c, float r, uint64_t user) { spheres_[id] = {c, r, user, true}; }
    void SetSpherePosition(BodyId id, Vec3 c) { spheres_[id].c = c; }
    void SetSphereEnabled(BodyId id, bool on) {
        if (!on) Forget(id, true);
        spheres_[id].enabled = on;
    }
    void RemoveSphere(BodyId id) {
        Forget(id, true);
        spheres_.erase(id);
    }

    // Collects every pair that touches now, reports those missing from the previous set, and then
    // makes the new set the previous one.
    Began Detect() {
        Began began;
        std::set<std::pair<BodyId, BodyId>> now;
        for (const auto& [sid, s] : spheres_) {
            if (!s.enabled) continue;
            for (const auto& [bid, b] : boxes_) {
                if (!b.enabled || !SphereTouchesBox(b.fp, s.c.x, s.c.z, s.r)) continue;
                now.insert({sid, bid});
                if (!touching_.count({sid, bid})) {
                    began.push_back({sid, bid, s.user, b.user, SphereBoxContact(b.fp, s.c)});
                }
            }
        }
        // Must wait until the loops are done, as they look up each pair in the set of the last
        // step.
        touching_ = std::move(now);
        // The maps iterate by id, while the world reports by sphere slot and then box slot. Ids of
        // reused slots need not sort like their slots, so the order has to be made here.
        std::sort(began.begin(), began.end(), [](const auto& a, const auto& b) {
            return std::pair(PhysicsWorld::SlotOf(a.sphere), PhysicsWorld::SlotOf(a.box)) <
                   std::pair(PhysicsWorld::SlotOf(b.sphere), PhysicsWorld::SlotOf(b.box));
        });
        return began;
    }

  private:
    struct Box {
        BoxFootprint fp;
        uint64_t user;
        bool enabled;
    };
    struct Sphere {
        Vec3 c;
        float r;
        uint64_t user;
        bool enabled;
    };
    // The flag picks the side of the pair to compare, because a box and a sphere may carry the
    // same id value.
    void Forget(BodyId id, bool isSphere) {
        std::erase_if(touching_,
                      [&](const auto& p) { return (isSphere ? p.first : p.second) == id; });
    }

    std::map<BodyId, Box> boxes_;
    std::map<BodyId, Sphere> spheres_;
    // Sphere and box pairs that touched at the last Detect, less those forgotten since.
    std::set<std::pair<BodyId, BodyId>> touching_;
};

// Drives the world and the reference with the same random calls.
class RandomScene {
  public:
    // The seed fixes the whole run, so a failure comes back with the same seed and standard
    // library.
    RandomScene(uint32_t seed, float cellSize) : rng_(seed), world_({cellSize}) {}

    void Populate(int boxCount, int sphereCount) {
        for (int i = 0; i < boxCount; ++i)
            AddRandomBox();
        for (int i = 0; i < sphereCount; ++i)
            AddRandomSphere();
    }

    // Moves every sphere a little (some snapped to a lattice or exactly against a box face),
    // and applies a few structural changes, then compares the two reports.
    void Step() {
        for (size_t i = 0; i < spheres_.size(); ++i) {
            Vec3& c = sphereCenter_[i];
            const float roll = Uniform(0, 1);
            if (roll < 0.05f && !boxes_.empty()) {
                // Aims for the exact limit of touching, where a broad phase that rounds
                // differently from the narrow test would lose a contact.
                c = AgainstBox(boxes_[Index(boxes_.size())], sphereRadius_[i]);
            } else if (roll < 0.15f) {
                // Snaps to eighths, which float holds exactly: 1.3 becomes 10.4, rounds to 10 and
                // gives 1.25.
                c = {std::round(c.x * 8) / 8, c.y, std::round(c.z * 8) / 8};
            } else {
                c = {c.x + Uniform(-0.15f, 0.15f), c.y, c.z + Uniform(-0.15f, 0.15f)};
            }
            world_.SetSpherePosition(spheres_[i], c);
            reference_.SetSpherePosition(spheres_[i], c);
        }
        for (int n = 0; n < 6; ++n)
            Mutate();
        const Began expected = reference_.Detect();
        const Began& actual = world_.DetectContacts();
        // Fatal, because the loop below indexes both lists by the same i and needs them equally
        // long.
        ASSERT_EQ(PairsOf(actual), PairsOf(expected));
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].sphereUser, expected[i].sphereUser);
            EXPECT_EQ(actual[i].boxUser, expected[i].boxUser);
            // Compared to the last bit, not within a tolerance: the reference calls
            // SphereBoxContact on the same footprint and centre, and the grid may only change
            // which pairs are looked at.
            EXPECT_EQ(actual[i].cp.point.x, expected[i].cp.point.x);
            EXPECT_EQ(actual[i].cp.point.z, expected[i].cp.point.z);
            EXPECT_EQ(actual[i].cp.normal.x, expected[i].cp.normal.x);
            EXPECT_EQ(actual[i].cp.normal.z, expected[i].cp.normal.z);
        }
        reported_ += actual.size();
    }

    size_t Reported() const { return reported_; }

  private:
    float Uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(rng_);
    }
    // Needs n above zero, since n - 1 would wrap around to the largest size_t; callers check for
    // an empty list first.
    size_t Index(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }

    // Hands out centre and half size for the world and returns the footprint for the reference,
    // both from the same numbers, so the two sides agree on every edge.
    BoxFootprint RandomBox(Vec3& center, Vec3& half) {
        const float kind = Uniform(0, 1);
        // One box in twenty is a wall 4 to 12 long, which at a cell size of 0.1 runs across 40
        // cells or more.
        if (kind < 0.05f) {
            half = {Uniform(2, 6), 0.5f, Uniform(0.1f, 0.4f)};  // wall-like
        } else if (kind < 0.1f) {
            // Another one in twenty is nearly or wholly without area, to catch boxes that slip
            // between cells.
            half = {Uniform(0, 0.02f), 0.5f, Uniform(0, 0.02f)};  // sliver
        } else {
            half = {Uniform(0.05f, 0.3f), 0.5f, Uniform(0.05f, 0.2f)};
        }
        center = {Uniform(-5, 5), 0, Uniform(-9, 9)};
        return FootprintOf(center, half);
    }

    void AddRandomBox() {
        Vec3 center, half;
        const BoxFootprint fp = RandomBox(center, half);
        // Boxes and spheres draw from one counter, so no user value occurs twice and a mix-up
        // shows in the comparison.
        const uint64_t user = nextUser_++;
        const BodyId id = world_.AddBox(center, half, user);
        ASSERT_NE(id, kInvalidBodyId);
        reference_.AddBox(id, fp, user);
        boxes_.push_back(id);
        footprints_[id] = fp;
    }

    void AddRandomSphere() {
        // Reaches 2 beyond the range of the box centres on each side, so some spheres start at or
        // past the edge of the grid.
        const Vec3 c{Uniform(-7, 7), Uniform(-1, 1), Uniform(-11, 11)};
        const float r = Uniform(0.05f, 0.6f);
        const uint64_t user = nextUser_++;
        const BodyId id = world_.AddSphere(c, r, user);
        ASSERT_NE(id, kInvalidBodyId);
        reference_.AddSphere(id, c, r, user);
        spheres_.push_back(id);
        sphereCenter_.push_back(c);
        sphereRadius_.push_back(r);
    }

    // Puts the centre one radius outside the -x or +x face, at a z within the box: a face at x = 2
    // and a radius of 0.5 give 2.5. Rounding may tip the result to either side of touching, and
    // world and reference must then tip the same way.
    Vec3 AgainstBox(BodyId box, float r) {
        const BoxFootprint& f = footprints_[box];
        const float z = Uniform(f.minZ, f.maxZ);
        return Uniform(0, 1) < 0.5f ? Vec3{f.maxX + r, 0, z} : Vec3{f.minX - r, 0, z};
    }

    // Applies one random change to world and reference alike: a quarter of the rolls switch a box,
    // a quarter a sphere, a tenth move a box, 15 percent replace a box and the rest replace a
    // sphere. A removal is followed by an addition, so the counts hold steady while slots get
    // reused.
    void Mutate() {
        const float roll = Uniform(0, 1);
        if (roll < 0.25f && !boxes_.empty()) {
            const BodyId id = boxes_[Index(boxes_.size())];
            // Drawn without looking at the present state, so switching on what is already on gets
            // tested too.
            const bool on = Uniform(0, 1) < 0.5f;
            world_.SetBoxEnabled(id, on);
            reference_.SetBoxEnabled(id, on);
        } else if (roll < 0.5f && !spheres_.empty()) {
            const BodyId id = spheres_[Index(spheres_.size())];
            const bool on = Uniform(0, 1) < 0.5f;
            world_.SetSphereEnabled(id, on);
            reference_.SetSphereEnabled(id, on);
        } else if (roll < 0.6f && !boxes_.empty()) {
            const size_t i = Index(boxes_.size());
            Vec3 center, half;
            const BoxFootprint fp = RandomBox(center, half);
            world_.MoveBox(boxes_[i], center, half);
            reference_.MoveBox(boxes_[i], fp);
            // Must follow the move, or AgainstBox would place spheres beside the box's former
            // position.
            footprints_[boxes_[i]] = fp;
        } else if (roll < 0.75f && !boxes_.empty()) {
            const size_t i = Index(boxes_.size());
            world_.RemoveBox(boxes_[i]);
            reference_.RemoveBox(boxes_[i]);
            boxes_.erase(boxes_.begin() + ptrdiff_t(i));
            AddRandomBox();
        } else if (!spheres_.empty()) {
            const size_t i = Index(spheres_.size());
            world_.RemoveSphere(spheres_[i]);
            reference_.RemoveSphere(spheres_[i]);
            spheres_.erase(spheres_.begin() + ptrdiff_t(i));
            sphereCenter_.erase(sphereCenter_.begin() + ptrdiff_t(i));
            sphereRadius_.erase(sphereRadius_.begin() + ptrdiff_t(i));
            AddRandomSphere();
        }
    }

    std::mt19937 rng_;
    PhysicsWorld world_;
    Reference reference_;
    std::vector<BodyId> boxes_;
    // Entries of removed boxes stay behind; lookups take their ids from boxes_, which holds live
    // ones only.
    std::map<BodyId, BoxFootprint> footprints_;
    // This list and the two below share one index: an addition appends to all three, and a removal
    // must erase the same position from each.
    std::vector<BodyId> spheres_;
    std::vector<Vec3> sphereCenter_;
    std::vector<float> sphereRadius_;
    uint64_t nextUser_ = 1;
    size_t reported_ = 0;
};

TEST(PhysicsWorldTest, GridFindsExactlyTheBruteForceContacts) {
    // Sphere diameters run from 0.1 to 1.2, so the smallest cells make a sphere span several,
    // while the largest are wider than any sphere and hold many boxes.
    for (const float cellSize : {0.1f, 0.5f, 3.0f}) {
        for (const uint32_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "cell " << cellSize << " seed " << seed);
            RandomScene scene(seed, cellSize);
            scene.Populate(300, 250);
            for (int step = 0; step < 25; ++step) {
                scene.Step();
                // A fatal failure in Step returns from Step alone; without this check the loop
                // would go on with two models that already disagree.
                if (testing::Test::HasFatalFailure()) return;
            }
            // Guards against a scene that never touches anything and so proves nothing.
            EXPECT_GT(scene.Reported(), 500u);
        }
    }
}

}  // namespace
}  // namespace sl
