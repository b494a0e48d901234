// Tests for the particle field: bursts' particles move as each burst would move its own, read
// late or often, a burst that is off stays put, a burst goes in the frame its particles fade,
// removed bursts leave the others intact, and the field goes with the scene's last burst; the
// settings bursts share.
#include "platform/render/particle_field.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/particle_burst.h"
#include "platform/scene/game_object.h"

namespace sl {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class ParticleFieldTest : public ::testing::Test {
  protected:
    ParticleBurst* MakeBurst(const char* name, int count, float lifetime, float gravity,
                             Transform* parent = nullptr) {
        GameObject* o = engine.scene().CreateObject(name, parent);
        return o->AddComponent<ParticleBurst>(Settings(count, lifetime, gravity));
    }
    // One whose particles all fly along its forward axis at speed 1: no spread, one speed.
    ParticleBurst* MakeStraightBurst(const char* name, int count, float lifetime, float gravity) {
        ParticleSettings settings = Settings(count, lifetime, gravity);
        settings.spreadDegrees = 0;
        settings.speedMin = settings.speedMax = 1;
        return engine.scene().CreateObject(name)->AddComponent<ParticleBurst>(settings);
    }
    static ParticleSettings Settings(int count, float lifetime, float gravity) {
        ParticleSettings settings;
        settings.count = count;
        settings.lifetime = lifetime;
        settings.gravity = gravity;
        return settings;
    }

    // A burst's particles and age as they stood.
    struct Snapshot {
        std::vector<Particle> particles;
        float age = 0;
    };

    // The motion of one particle over the frames since the snapshot, step by step as a burst on
    // its own moves it.
    static Particle Expected(Particle p, float gravity, int frames) {
        const float dt = static_cast<float>(kFrame);
        const float drag = std::exp(-3.f * dt);
        for (int i = 0; i < frames; ++i) {
            p.velocity.z -= gravity * dt;
            p.velocity = p.velocity * drag;
            p.position += p.velocity * dt;
        }
        return p;
    }

    static void ExpectSame(const Snapshot& start, const ParticleBurst& b, float gravity,
                           int frames) {
        const ParticleRun run = b.particles();
        ASSERT_EQ(run.size(), start.particles.size());
        float age = start.age;
        for (int i = 0; i < frames; ++i)
            age += static_cast<float>(kFrame);
        EXPECT_EQ(b.age(), age);
        EXPECT_EQ(run.age(), age);
        for (size_t i = 0; i < run.size(); ++i) {
            const Particle want = Expected(start.particles[i], gravity, frames);
            const Particle got = run[i];
            EXPECT_EQ(got.position.x, want.position.x) << i;
            EXPECT_EQ(got.position.z, want.position.z) << i;
            EXPECT_EQ(got.velocity.x, want.velocity.x) << i;
            EXPECT_EQ(got.velocity.z, want.velocity.z) << i;
            EXPECT_EQ(got.size, want.size) << i;
        }
    }

    // Starts the bursts made so far, without moving them, and returns one's particles then.
    static Snapshot Copy(const ParticleBurst& b) {
        Snapshot s;
        const ParticleRun run = b.particles();
        for (size_t i = 0; i < run.size(); ++i)
            s.particles.push_back(run[i]);
        s.age = run.age();
        return s;
    }

    Engine engine;
};

TEST_F(ParticleFieldTest, BurstsMoveAsOnTheirOwnAndAStoppedOneStaysPut) {
    ParticleBurst* a = MakeBurst("A", 5, 10, 0);
    ParticleBurst* b = MakeBurst("B", 3, 10, 4);
    ParticleBurst* off = MakeBurst("Off", 4, 10, 0);
    engine.scene().RunPendingStarts();
    const Snapshot a0 = Copy(*a), b0 = Copy(*b), off0 = Copy(*off);
    ASSERT_EQ(a0.particles.size(), 5u);
    off->SetEnabled(false);
    for (int i = 0; i < 10; ++i)
        engine.RunFrame(kFrame);
    ExpectSame(a0, *a, 0, 10);
    ExpectSame(b0, *b, 4, 10);
    ExpectSame(off0, *off, 0, 0);
}

TEST_F(ParticleFieldTest, LongStretchesOfBurstsMoveAsOnTheirOwn) {
    // Bursts of one gravity fly as one stretch, however many particles it holds: stretches that
    // end inside, at, and past a whole number of the widest step the processor takes.
    const struct {
        const char* name;
        std::vector<int> counts;
        float gravity;
    } kCases[] = {
        {"one particle", {1}, 0},
        {"seven", {7}, 2},
        {"eight", {3, 5}, 0},
        {"nine", {9}, -1},
        {"forty-three", {13, 1, 8, 21}, 3},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<ParticleBurst*> bursts;
        for (int n : c.counts)
            bursts.push_back(MakeBurst("Stretch", n, 10, c.gravity));
        engine.scene().RunPendingStarts();
        std::vector<Snapshot> starts;
        for (ParticleBurst* b : bursts)
            starts.push_back(Copy(*b));
        for (int i = 0; i < 12; ++i)
            engine.RunFrame(kFrame);
        for (size_t i = 0; i < bursts.size(); ++i)
            ExpectSame(starts[i], *bursts[i], c.gravity, 12);
        for (ParticleBurst* b : bursts)
            engine.scene().Destroy(&b->gameObject());
        engine.RunFrame(kFrame);
    }
}

TEST_F(ParticleFieldTest, ABurstReadLateOrOftenMovesAsOneReadEveryFrame) {
    // Frames of three lengths. The burst is read at the frames listed (or at every one), and is
    // off over [offFrom, offTo): whenever it is read, it must stand where its particles would
    // be had each frame it was on moved them with that frame's own length, the frames it was off
    // for left out, however many frames went by unread.
    const struct {
        const char* name;
        int frames;
        bool everyFrame;
        std::vector<int> reads;
        int offFrom, offTo;
    } kCases[] = {
        {"read every frame", 30, true, {}, -1, -1},
        {"read now and then", 40, false, {0, 1, 17, 18, 39}, -1, -1},
        {"read at the end only", 40, false, {}, -1, -1},
        {"unread for longer than the frames kept", 600, false, {}, -1, -1},
        {"read far apart", 700, false, {254, 255, 256, 511}, -1, -1},
        {"read once, then unread for longer than the frames kept", 700, false, {100}, -1, -1},
        {"off unread, then on", 40, false, {}, 10, 25},
        {"read while off", 40, false, {12, 20}, 10, 25},
        {"read every frame while going off and on", 40, true, {}, 10, 25},
        {"off for longer than the frames kept", 700, false, {650}, 5, 400},
        {"moving unread past the frames kept, then off", 700, false, {}, 300, 650},
    };
    constexpr float kGravity = 3;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ParticleBurst* b = MakeBurst("Late", 5, 1000, kGravity);
        engine.scene().RunPendingStarts();
        Snapshot model = Copy(*b);
        auto expectModel = [&](int frame) {
            const ParticleRun run = b->particles();
            ASSERT_EQ(run.size(), model.particles.size());
            EXPECT_EQ(run.age(), model.age) << frame;
            for (size_t i = 0; i < run.size(); ++i) {
                const Particle got = run[i], want = model.particles[i];
                EXPECT_EQ(got.position.x, want.position.x) << frame << " " << i;
                EXPECT_EQ(got.position.z, want.position.z) << frame << " " << i;
                EXPECT_EQ(got.velocity.x, want.velocity.x) << frame << " " << i;
                EXPECT_EQ(got.velocity.z, want.velocity.z) << frame << " " << i;
                EXPECT_EQ(got.size, want.size) << frame << " " << i;
            }
        };
        for (int f = 0; f < c.frames; ++f) {
            if (f == c.offFrom) b->SetEnabled(false);
            if (f == c.offTo) b->SetEnabled(true);
            engine.RunFrame(kFrame * (1 + 0.25 * (f % 3)));
            if (b->enabled()) {
                const float dt = engine.scene().time().deltaTime();
                const float drag = std::exp(-3.f * dt);
                for (Particle& p : model.particles) {
                    p.velocity.z -= kGravity * dt;
                    p.velocity = p.velocity * drag;
                    p.position += p.velocity * dt;
                }
                model.age += dt;
            }
            if (c.everyFrame || std::find(c.reads.begin(), c.reads.end(), f) != c.reads.end()) {
                expectModel(f);
                if (HasFailure()) return;
            }
        }
        expectModel(c.frames);
        if (HasFailure()) return;
        engine.scene().Destroy(&b->gameObject());
        engine.RunFrame(kFrame);
    }
}

TEST_F(ParticleFieldTest, ABurstGoesInTheFrameItsParticlesReachTheirLifetimeAndWaitsWhileOff) {
    // The age the particles reach in their fourth frame, summed as they sum it: a burst with
    // that lifetime has faded then, not a frame later.
    const float dt = static_cast<float>(kFrame);
    float fourFrames = 0;
    for (int i = 0; i < 4; ++i)
        fourFrames += dt;
    GameObject* holder = engine.scene().CreateObject("Ball");
    ParticleBurst* held = MakeBurst("Held", 3, fourFrames, 1, &holder->transform());
    ParticleBurst* free = MakeBurst("Free", 3, fourFrames, 0);
    ParticleBurst* empty = MakeBurst("Empty", 0, 10, 0);
    Ref<GameObject> heldObject(&held->gameObject()), freeObject(&free->gameObject()),
        emptyObject(&empty->gameObject());
    engine.RunFrame(kFrame);
    EXPECT_FALSE(emptyObject) << "a burst with no particles goes after its first frame";
    engine.RunFrame(kFrame);
    holder->SetActive(false);
    const Snapshot stopped = Copy(*held);
    for (int i = 0; i < 5; ++i)
        engine.RunFrame(kFrame);
    EXPECT_FALSE(freeObject);
    ASSERT_TRUE(heldObject) << "a burst that is off neither moves nor goes";
    ExpectSame(stopped, *held, 1, 0);

    holder->SetActive(true);
    engine.RunFrame(kFrame);
    ASSERT_TRUE(heldObject);
    ExpectSame(stopped, *held, 1, 1);
    engine.RunFrame(kFrame);
    EXPECT_FALSE(heldObject) << "it goes in its fourth frame on";
}

TEST_F(ParticleFieldTest, EachOfManyBurstsGoesInTheFrameItsParticlesFade) {
    // More bursts than the pass takes in one block, fading in every order over five frames, and
    // some off, which never go: after each frame, exactly those whose lifetime the frames have
    // reached are gone.
    const float dt = static_cast<float>(kFrame);
    float sums[6] = {};
    for (int i = 1; i < 6; ++i)
        sums[i] = sums[i - 1] + dt;
    struct Made {
        Ref<GameObject> object;
        int fadesIn;  // frames; 0 for one that is off
    };
    std::vector<Made> made;
    for (int i = 0; i < 150; ++i) {
        const int frames = 1 + (i * 7 + i / 11) % 5;
        ParticleBurst* b = MakeBurst("Many", 2, sums[frames], 0);
        const bool off = i % 13 == 5;
        if (off) b->SetEnabled(false);
        made.push_back({Ref<GameObject>(&b->gameObject()), off ? 0 : frames});
    }
    for (int f = 1; f <= 6; ++f) {
        engine.RunFrame(kFrame);
        for (size_t i = 0; i < made.size(); ++i) {
            const bool gone = made[i].fadesIn > 0 && made[i].fadesIn <= f;
            EXPECT_EQ(!made[i].object, gone) << "frame " << f << ", burst " << i;
        }
    }
}

TEST_F(ParticleFieldTest, ARemovedBurstBetweenMovingOnesLeavesThemAsTheyWere) {
    // The short one's particles stay in the field among the others until enough have gone, and
    // the bursts each side of it, and one with gravity after them, must move as before.
    const float dt = static_cast<float>(kFrame);
    ParticleBurst* before = MakeBurst("Before", 40, 10, 0);
    ParticleBurst* brief = MakeBurst("Brief", 2, 2 * dt, 0);
    ParticleBurst* after = MakeBurst("After", 5, 10, 0);
    ParticleBurst* pulled = MakeBurst("Pulled", 3, 10, 4);
    engine.scene().RunPendingStarts();
    const Snapshot b0 = Copy(*before), a0 = Copy(*after), p0 = Copy(*pulled);
    Ref<GameObject> briefObject(&brief->gameObject());
    for (int i = 0; i < 10; ++i)
        engine.RunFrame(kFrame);
    ASSERT_FALSE(briefObject);
    ASSERT_EQ(engine.scene().TryService<ParticleField>()->particleCount(), 48u);
    ExpectSame(b0, *before, 0, 10);
    ExpectSame(a0, *after, 0, 10);
    ExpectSame(p0, *pulled, 4, 10);
}

TEST_F(ParticleFieldTest, BurstsGoneFromTheFrontInAnyOrderLeaveTheRestMoving) {
    // The first two go, the second before the first, then one at the front is removed by hand;
    // too few particles go for the field to close up, so the pass must step past the gone ones
    // at the front and still move every burst behind them, and one started afterwards.
    const float dt = static_cast<float>(kFrame);
    ParticleBurst* first = MakeBurst("First", 2, 3 * dt, 0);
    ParticleBurst* second = MakeBurst("Second", 2, 2 * dt, 0);
    ParticleBurst* third = MakeBurst("Third", 2, 10, 0);
    ParticleBurst* long1 = MakeBurst("Long", 40, 10, 0);
    ParticleBurst* pulled = MakeBurst("Pulled", 3, 10, 4);
    engine.scene().RunPendingStarts();
    const Snapshot l0 = Copy(*long1), p0 = Copy(*pulled);
    Ref<GameObject> firstObject(&first->gameObject()), secondObject(&second->gameObject());
    engine.RunFrame(kFrame);
    engine.RunFrame(kFrame);
    EXPECT_TRUE(firstObject);
    EXPECT_FALSE(secondObject);
    engine.RunFrame(kFrame);
    EXPECT_FALSE(firstObject);
    engine.scene().Destroy(&third->gameObject());
    engine.RunFrame(kFrame);
    ParticleBurst* later = MakeBurst("Later", 3, 10, 0);
    engine.scene().RunPendingStarts();
    const Snapshot n0 = Copy(*later);
    for (int i = 0; i < 6; ++i)
        engine.RunFrame(kFrame);
    ASSERT_EQ(engine.scene().TryService<ParticleField>()->particleCount(), 46u);
    ExpectSame(l0, *long1, 0, 10);
    ExpectSame(p0, *pulled, 4, 10);
    ExpectSame(n0, *later, 0, 6);
}

TEST_F(ParticleFieldTest, ClosingUpAroundSeveralGapsKeepsEveryRunAsItWas) {
    // Short bursts among long ones, so that their fading leaves gaps of one and of several runs
    // and the field closes up: each long one must keep moving from where it stood, whether it
    // had been read (its velocities made) or not (flying along its forward axis, +z, from the
    // origin), the unread ones last among them as well as between read ones.
    const struct {
        bool brief;
        bool read;
        int count;
    } kRuns[] = {
        {true, false, 20}, {false, true, 3},  {false, false, 2}, {true, false, 20},
        {true, false, 20}, {false, true, 5},  {true, false, 20}, {false, false, 1},
        {false, true, 7},  {false, true, 1},  {true, false, 20}, {false, false, 4},
        {false, true, 2},  {false, false, 6}, {true, false, 20},
    };
    const float dt = static_cast<float>(kFrame);
    struct Made {
        ParticleBurst* burst;
        Ref<GameObject> object;
        Snapshot start;
    };
    std::vector<Made> made;
    size_t kept = 0;
    for (const auto& r : kRuns) {
        ParticleBurst* b = MakeStraightBurst("Run", r.count, r.brief ? 2 * dt : 10, 0);
        made.push_back({b, Ref<GameObject>(&b->gameObject()), {}});
        if (!r.brief) kept += static_cast<size_t>(r.count);
    }
    engine.scene().RunPendingStarts();
    for (size_t i = 0; i < made.size(); ++i) {
        if (kRuns[i].read) made[i].start = Copy(*made[i].burst);
    }
    for (int f = 0; f < 6; ++f)
        engine.RunFrame(kFrame);
    ASSERT_EQ(engine.scene().TryService<ParticleField>()->particleCount(), kept);
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(i);
        if (kRuns[i].brief) {
            EXPECT_FALSE(made[i].object);
            continue;
        }
        if (kRuns[i].read) {
            ExpectSame(made[i].start, *made[i].burst, 0, 6);
            continue;
        }
        const ParticleRun run = made[i].burst->particles();
        ASSERT_EQ(run.size(), static_cast<size_t>(kRuns[i].count));
        for (size_t k = 0; k < run.size(); ++k) {
            const Particle want = Expected({{0, 0, 0}, {0, 0, 1}, run[k].size}, 0, 6);
            EXPECT_EQ(run[k].position, want.position) << k;
            EXPECT_EQ(run[k].velocity, want.velocity) << k;
        }
    }
}

TEST_F(ParticleFieldTest, ParticlesSpreadAroundTheObjectsForwardAxis) {
    // With no spread and one speed, a particle flies along the object's forward axis, seen from
    // above. Directions come back after others and with other scales, as a fleet's contacts do,
    // and each must give the angle its own forward axis gives.
    struct Case {
        Vec3 position, forward, scale;
        bool parented;
    };
    const Case cases[] = {
        {{0, 1, 0}, {0, 0, 1}, {1, 1, 1}, false},
        {{-2, 1, -3}, {0, 0, 1}, {1, 1, 1}, false},
        {{1, 1, 1}, {0, 0, -1}, {1, 1, 1}, false},
        {{-1, 1, 1}, {0, 0, -1}, {1, 1, 1}, false},
        {{1, 1, 1}, {1, 0, 0}, {1, 1, 1}, false},
        {{-1, 1, -1}, {-1, 0, 0}, {1, 1, 1}, false},
        {{0.5f, 1, 2}, {0.6f, 0, -0.8f}, {1, 1, 1}, false},
        {{0.5f, 1, 2}, {0.6f, 0, -0.8f}, {1, 1, -1}, false},
        {{0.5f, 1, 2}, {0.6f, 0, -0.8f}, {2, 1, 0.5f}, false},
        {{3, 1, -2}, {-0.28f, 0, 0.96f}, {1, 1, 1}, false},
        {{0, 1, 0}, {0, 0, 1}, {1, 1, 1}, false},
        {{1, 1, 1}, {0.6f, 0, -0.8f}, {1, 1, 1}, false},
        {{0, 1, 0}, {0, 0, -1}, {1, 1, 1}, true},
        {{0, 1, 0}, {1, 0, 0}, {1, 1, 1}, true},
    };
    GameObject* turned = engine.scene().CreateObject("Turned");
    turned->transform().SetLocalEulerAngles({0, 30, 0});
    int row = 0;
    for (const Case& c : cases) {
        GameObject* o =
            engine.scene().CreateObject("Burst", c.parented ? &turned->transform() : nullptr);
        o->transform().SetPosition(c.position);
        o->transform().SetLocalScale(c.scale);
        o->transform().SetForward(c.forward);
        ParticleSettings straight;
        straight.count = 1;
        straight.spreadDegrees = 0;
        straight.speedMin = straight.speedMax = 1;
        auto* b = o->AddComponent<ParticleBurst>(straight);
        engine.scene().RunPendingStarts();
        const Vec3 fwd = o->transform().forward();
        // The draw of no spread is +0, and of a speed between 1 and 1 is 1.
        const float a = std::atan2(fwd.x, fwd.z) + 0.f;
        ASSERT_EQ(b->particles().size(), 1u) << row;
        EXPECT_EQ(b->particles()[0].velocity.x, std::sin(a)) << row;
        EXPECT_EQ(b->particles()[0].velocity.z, std::cos(a)) << row;
        ++row;
    }
}

TEST_F(ParticleFieldTest, RemovedBurstsLeaveTheOthersAndTheLastTakesTheField) {
    // Short-lived bursts around a long one: once they have gone, the field has been closed up
    // under the long one, which must keep moving from where it was.
    std::vector<ParticleBurst*> brief;
    for (int i = 0; i < 6; ++i)
        brief.push_back(MakeBurst("Brief", 20, 0.05f, 0));
    ParticleBurst* keep = MakeBurst("Keep", 4, 1, 2);
    // One not read before the close-up: with no spread and one speed, it flies along +z.
    ParticleBurst* unread = MakeStraightBurst("Unread", 3, 1, 2);
    brief.push_back(MakeBurst("Brief", 20, 0.05f, 0));
    engine.scene().RunPendingStarts();
    const Snapshot k0 = Copy(*keep);
    Ref<GameObject> briefObject(&brief.front()->gameObject());
    for (int i = 0; i < 10; ++i)
        engine.RunFrame(kFrame);
    EXPECT_FALSE(briefObject) << "a burst whose particles have all faded removes its object";
    ExpectSame(k0, *keep, 2, 10);
    const ParticleRun late = unread->particles();
    ASSERT_EQ(late.size(), 3u);
    for (size_t i = 0; i < late.size(); ++i) {
        const Particle want = Expected({{0, 0, 0}, {0, 0, 1}, late[i].size}, 2, 10);
        EXPECT_EQ(late[i].position, want.position) << i;
        EXPECT_EQ(late[i].velocity, want.velocity) << i;
        EXPECT_GE(late[i].size, unread->settings().sizeMin) << i;
        EXPECT_LE(late[i].size, unread->settings().sizeMax) << i;
    }
    engine.scene().Destroy(&unread->gameObject());
    engine.RunFrame(kFrame);
    ExpectSame(k0, *keep, 2, 11);
    ASSERT_NE(engine.scene().TryService<ParticleField>(), nullptr);
    EXPECT_EQ(engine.scene().TryService<ParticleField>()->particleCount(), 4u);
    // A burst started now takes the room the gone ones flew in, and starts from its origin.
    ParticleBurst* fresh = MakeBurst("Fresh", 3, 1, 0);
    engine.scene().RunPendingStarts();
    EXPECT_EQ(engine.scene().TryService<ParticleField>()->particleCount(), 7u);
    ASSERT_EQ(fresh->particles().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const Particle p = fresh->particles()[i];
        EXPECT_EQ(p.position, (Vec3{0, 0, 0})) << i;
        EXPECT_GE(p.size, fresh->settings().sizeMin) << i;
        EXPECT_LE(p.size, fresh->settings().sizeMax) << i;
    }
    ExpectSame(k0, *keep, 2, 11);
    engine.scene().Destroy(&fresh->gameObject());

    Ref<GameObject> keepObject(&keep->gameObject());
    for (int i = 0; i < 60 && keepObject; ++i)
        engine.RunFrame(kFrame);
    EXPECT_FALSE(keepObject);
    EXPECT_EQ(engine.scene().TryService<ParticleField>(), nullptr);
    // A burst after that makes a field of its own.
    ParticleBurst* again = MakeBurst("Again", 2, 1, 0);
    engine.RunFrame(kFrame);
    EXPECT_EQ(again->particles().size(), 2u);
}

// Bursts of one template share its kept settings: settings equal in every field are kept once,
// and settings that differ in any one field (a name, a colour's channel, a count) are kept
// apart, so no burst shows another template's look.
TEST_F(ParticleFieldTest, KeptSettingsAreSharedOnlyWhenEveryFieldIsEqual) {
    ParticleSettings base;
    base.count = 5;
    base.sprite = "ring";
    const KeptParticleSettings kept(base);
    EXPECT_EQ(&KeptParticleSettings(base).get(), &kept.get());
    EXPECT_EQ(kept.get(), base);

    struct Change {
        const char* what;
        void (*apply)(ParticleSettings&);
    };
    const Change changes[] = {
        {"sprite", [](ParticleSettings& s) { s.sprite = "rings"; }},
        {"end alpha", [](ParticleSettings& s) { s.endColor.a = 0.5f; }},
        {"count", [](ParticleSettings& s) { s.count = 6; }},
        {"shape", [](ParticleSettings& s) { s.shape = ParticleShape::Flip; }},
        {"gravity", [](ParticleSettings& s) { s.gravity = -1; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        ParticleSettings other = base;
        c.apply(other);
        const KeptParticleSettings apart(other);
        EXPECT_NE(&apart.get(), &kept.get());
        EXPECT_EQ(apart.get(), other);
        auto* b = engine.scene().CreateObject("Burst")->AddComponent<ParticleBurst>(apart);
        EXPECT_EQ(&b->settings(), &apart.get());
    }
}

}  // namespace
}  // namespace sl
