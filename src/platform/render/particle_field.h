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

// The particles of one burst, read in place: each quantity is an array of its own, which the
// frame pass streams. Every particle of a burst starts at age 0 and ages with the others, so
// the age is the burst's, kept once.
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
// The field is the bursts' frame step: at the start of each frame-step pass it moves the runs
// of the bursts that are on, and asks for the removal of each burst whose particles have just
// faded. A run's particles share one age, so one age tells when they have all faded.
class ParticleField final : public FramePass {
  public:
    // The scene's field, made and listed among its services and its frame passes if it has
    // none; it leaves both lists, and is deleted, when its last run is removed.
    static ParticleField& Of(Scene& scene);

    ParticleField(const ParticleField&) = delete;
    ParticleField& operator=(const ParticleField&) = delete;

    // A run of `count` particles for `owner`, which fills in their velocities and sizes at
    // once; they start at the burst's origin. The owner's lifetime and gravity are read here and
    // kept for the run's life.
    struct NewRun {
        uint32_t key;
        float* vx;
        float* vz;
        float* size;
    };
    NewRun Add(ParticleBurst& owner, size_t count);
    // Takes the run away; the field deletes itself when that was its last.
    void Remove(uint32_t key);
    ParticleRun Of(uint32_t key) const;
    float AgeOf(uint32_t key) const { return runs_[slots_[key]].age; }
    // The owner's switch: a run moves only while its burst is on, as a burst's own frame step
    // would.
    void SetMoving(uint32_t key, bool moving) {
        Run& run = runs_[slots_[key]];
        if (!run.faded) run.moving = moving;
    }

    void RunFramePass() override;

    size_t particleCount() const { return used_ - deadParticles_; }

  private:
    // What the frame pass reads of a run, apart from whose it is, so the pass streams little.
    struct Run {
        uint32_t first, count;
        float age, lifetime, gravity;
        bool live;  // false once removed
        bool moving;
        bool faded;  // its removal has been asked for
    };
    // Whose a run is, beside it at the same index.
    struct Owner {
        GameObject* object;  // removed when the run fades
        uint32_t key;
    };
    explicit ParticleField(Scene& scene);
    ~ParticleField();
    void Compact();

    Scene& scene_;
    // One entry per particle in each, runs in the order their bursts started, in the first
    // `used_` entries; the arrays keep their size when closed up, so a new run only writes. A
    // wave of sparks grows them by the megabyte within a few frames: their storage grows where
    // it stands rather than being copied into fresh pages at every doubling.
    PagedArray<float> px_, pz_, vx_, vz_, size_;
    size_t used_ = 0;
    PagedArray<Run> runs_;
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
    // The objects of the runs that faded in this pass, whose removal is asked for at its end.
    std::vector<GameObject*> fading_;
};

}  // namespace sl
