// The live particles of every burst in a scene, in one array moved in one pass a frame; the
// bursts own their settings and their place in it, not the particles themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/scene/math.h"
#include "platform/scene/scene.h"

namespace sl {

class ParticleBurst;

// One live particle.
struct Particle {
    Vec3 position;  // relative to the burst's object
    Vec3 velocity;
    float size;
    float age;
};

// Shared by the bursts of one scene while any of them has particles here. A burst's particles
// are one run of the array; runs of removed bursts are closed up once enough have piled up, so a
// run's index may change and only the field hands them out.
//
// The field is the bursts' frame step: at the start of each frame-step pass it moves the runs
// of the bursts that are on, and asks for the removal of each burst whose particles have just
// faded. Every particle of a run starts at age 0 and ages with the others, so one age tells
// when they have all faded.
class ParticleField final : public FramePass {
  public:
    // The scene's field, made and listed among its services and its frame passes if it has
    // none; it leaves both lists, and is deleted, when its last run is removed.
    static ParticleField& Of(Scene& scene);

    ParticleField(const ParticleField&) = delete;
    ParticleField& operator=(const ParticleField&) = delete;

    // A run of `count` particles for `owner`, which fills them in at once: its key and its
    // particles. The owner's lifetime and gravity are read here and kept for the run's life.
    struct NewRun {
        uint32_t key;
        std::span<Particle> particles;
    };
    NewRun Add(ParticleBurst& owner, size_t count);
    // Takes the run away; the field deletes itself when that was its last.
    void Remove(uint32_t key);
    std::span<const Particle> Of(uint32_t key) const;
    // The owner's switch: a run moves only while its burst is on, as a burst's own frame step
    // would.
    void SetMoving(uint32_t key, bool moving) {
        Run& run = runs_[slots_[key]];
        if (!run.faded) run.moving = moving;
    }

    void RunFramePass() override;

    size_t particleCount() const { return particles_.size() - deadParticles_; }

  private:
    struct Run {
        ParticleBurst* owner;  // null once removed
        uint32_t key;
        uint32_t first, count;
        float lifetime, gravity;
        bool moving;
        bool faded;  // its removal has been asked for
    };
    explicit ParticleField(Scene& scene);
    ~ParticleField();
    void Compact();

    Scene& scene_;
    std::vector<Particle> particles_;
    std::vector<Run> runs_;
    // key -> index into runs_; freed keys are reused.
    std::vector<uint32_t> slots_;
    std::vector<uint32_t> freeKeys_;
    size_t deadParticles_ = 0;
    size_t liveRuns_ = 0;
    long long lastFrame_ = -1;
};

}  // namespace sl
