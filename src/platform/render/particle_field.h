// The live particles of every burst in a scene, in arrays moved in one pass a frame; the bursts
// own their settings and their place in them, not the particles themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include "platform/scene/math.h"
#include "platform/scene/paged_array.h"
#include "platform/scene/scene.h"

namespace sl {

class GameObject;
class ParticleBurst;

// One particle as it stands. Particles fly in the field's x-z plane, so y is 0 in both vectors.
struct Particle {
    Vec3 position;  // relative to the burst's object
    Vec3 velocity;
    float size;
};

// The particles of one burst, read in place: each quantity is an array of its own. Every particle
// of a burst starts at age 0 and ages with the others, so the age is the burst's, kept once. A
// run shows the particles as they stand when it is handed out; read it at once, as the next
// frame may leave it behind.
class ParticleRun {
  public:
    ParticleRun() = default;
    ParticleRun(const float* px, const float* pz, const float* vx, const float* vz,
                const float* size, size_t count, float age)
        : px_(px), pz_(pz), vx_(vx), vz_(vz), size_(size), count_(count), age_(age) {}

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Seconds of game time since the burst started.
    float age() const { return age_; }
    Particle operator[](size_t i) const {
        return {{px_[i], 0, pz_[i]}, {vx_[i], 0, vz_[i]}, size_[i]};
    }
    Vec3 position(size_t i) const { return {px_[i], 0, pz_[i]}; }
    Vec3 velocity(size_t i) const { return {vx_[i], 0, vz_[i]}; }
    float particleSize(size_t i) const { return size_[i]; }

  private:
    const float* px_ = nullptr;
    const float* pz_ = nullptr;
    const float* vx_ = nullptr;
    const float* vz_ = nullptr;
    const float* size_ = nullptr;
    size_t count_ = 0;
    float age_ = 0;
};

// Shared by the bursts of one scene while any of them has particles here. A burst's particles
// are one run of the arrays; runs of removed bursts are closed up once enough have piled up, so
// a run's index may change and only the field hands them out.
//
// The field is the bursts' frame step: at the start of each frame-step pass it ages the runs of
// the bursts that are on, and asks for the removal of each burst whose particles have just
// faded. A run's particles share one age, so one age tells when they have all faded. A faded
// run is taken away then and there, while its entries are at hand, and its burst let go of it,
// so the burst's switch-off and removal later need nothing of the field; only the field's last
// run waits for its burst's removal, as the field goes with it and a pass cannot take it away.
//
// Nothing in play reads a particle: only what draws them, or a test. So a frame's motion is not
// applied in the pass but kept as one step of the field (its time and drag), and a run applies
// the steps it has missed when it is read, in order, each as the pass would have: the floats
// come out the same bit for bit. A run that fades unread is never moved at all, and one read
// every frame moves one frame while its memory is at hand for the reader. Its velocities wait
// in the same way: the start keeps each particle's angle and speed where its position will be,
// and the first read turns them into a velocity and the origin.
class ParticleField final : public FramePass {
  public:
    // The scene's field, made and listed among its services and its frame passes if it has
    // none; it leaves both lists, and is deleted, when its last run is removed.
    static ParticleField& Of(Scene& scene);

    ParticleField(const ParticleField&) = delete;
    ParticleField& operator=(const ParticleField&) = delete;

    // A run of `count` particles for `owner`, which fills in their angles about the upright
    // axis (of their flight from the burst's origin, from its forward axis towards +x), speeds
    // and sizes at once; they start at the burst's origin. The owner's lifetime and gravity are
    // read here and kept for the run's life.
    struct NewRun {
        uint32_t key;
        float* angle;
        float* speed;
        float* size;
    };
    NewRun Add(ParticleBurst& owner, size_t count);
    // Takes the run away; the field deletes itself when that was its last.
    void Remove(uint32_t key);
    // The run as it stands now, its missed steps applied.
    ParticleRun Of(uint32_t key);
    float AgeOf(uint32_t key) const { return ages_[slots_[key]]; }
    // The owner's switch: a run moves only while its burst is on, as a burst's own frame step
    // would.
    void SetMoving(uint32_t key, bool moving);

    void RunFramePass() override;

    size_t particleCount() const { return used_ - deadParticles_; }

  private:
    // A run apart from what the frame pass reads of it, which are arrays of their own beside it.
    struct Run {
        uint32_t first, count;
        float lifetime, gravity;
        // The field's steps [from, until) are the run's to apply, where a run that moves has
        // every step from `from` on (`until` is then unused).
        uint32_t from, until;
        bool live;  // false once removed
        bool moving;
        // Its removal has been asked for while it is still here: only the last run in the field
        // waits for its burst's removal, which takes the field with it.
        bool faded;
        bool placed;  // its particles hold positions and velocities, not angles and speeds
    };
    // One frame's motion.
    struct Step {
        float dt, drag;
    };
    // The steps a run keeps for later at most; one kept longer, off or unread, is moved then.
    static constexpr uint32_t kSteps = 256;
    // How often, in steps, the runs are looked over for one that would outlive its steps.
    static constexpr uint32_t kStepCheck = 64;
    // Where a run that ages fades: past its lifetime, or at once when it has no particles.
    static float FadeAge(const Run& run);
    // Whose a run is, beside it at the same index.
    struct Owner {
        ParticleBurst* burst;  // its object is removed when the run fades
        uint32_t key;
    };
    explicit ParticleField(Scene& scene);
    ~ParticleField();
    void Compact();
    // Applies what the run has missed: its start's velocities, then its steps.
    void Settle(Run& run);

    Scene& scene_;
    // One entry per particle in each, runs in the order their bursts started, in the first
    // `used_` entries; the arrays keep their size when closed up, so a new run only writes. A
    // wave of sparks grows them by the megabyte within a few frames: their storage grows where
    // it stands rather than being copied into fresh pages at every doubling. The velocities are
    // grown only as far as a run that has been read, as one never read holds nothing in them:
    // in play without a reader their pages are never touched.
    PagedArray<float> px_, pz_, vx_, vz_, size_;
    size_t used_ = 0;
    PagedArray<Run> runs_;
    // What the frame pass reads and writes of each run, beside it at the same index, so that it
    // runs over a few runs at a time: its age, what a frame adds to it (1 while it moves, else
    // 0, by which the frame's time is multiplied), and the age at which it fades (infinite while
    // it does not move: off, faded or removed).
    PagedArray<float> ages_, gains_, fadeAges_;
    PagedArray<Owner> owners_;
    // key -> index into runs_; freed keys are reused.
    PagedArray<uint32_t> slots_;
    PagedArray<uint32_t> freeKeys_;
    size_t deadParticles_ = 0;
    size_t liveRuns_ = 0;
    // Every run before this one is removed. Bursts of one kind fade in the order they started,
    // so the removed runs gather at the front, and the frame pass starts past them.
    size_t firstLive_ = 0;
    long long lastFrame_ = -1;
    // The last kSteps steps, step k at k % kSteps; `steps_` counts the passes so far.
    Step log_[kSteps] = {};
    uint32_t steps_ = 0;
    // The bursts of the runs that faded in this pass, and then their objects, whose removal is
    // asked for at its end.
    std::vector<ParticleBurst*> fading_;
    std::vector<GameObject*> fadingObjects_;
};

}  // namespace sl
