// The live particles of every burst in a scene, in one array advanced in one loop a frame; the
// bursts own their settings and their place in it, not the particles themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/scene/math.h"

namespace sl {

class ParticleBurst;
class Scene;

// One live particle.
struct Particle {
    Vec3 position;  // relative to the burst's object
    Vec3 velocity;
    float size;
    float age;
};

// Shared by the bursts of one scene (each holds it while it lives). A burst's particles are one
// run of the array; runs of removed bursts are closed up once enough have piled up, so a
// run's index may change and only the field hands them out.
class ParticleField : public std::enable_shared_from_this<ParticleField> {
  public:
    // The scene's field, made and listed among its services if it has none; it leaves the list
    // when the last holder lets go.
    static std::shared_ptr<ParticleField> Of(Scene& scene);

    explicit ParticleField(Scene& scene) : scene_(scene) {}
    ~ParticleField();
    ParticleField(const ParticleField&) = delete;
    ParticleField& operator=(const ParticleField&) = delete;

    // Appends `count` particles for `owner` and returns the run's key.
    uint32_t Add(ParticleBurst& owner, std::span<const Particle> particles);
    void Remove(uint32_t key);
    std::span<const Particle> Of(uint32_t key) const;
    // Whether any particle of the run is younger than `lifetime`, as of its last advance.
    bool Alive(uint32_t key) const { return runs_[slots_[key]].alive; }
    // Whether the run moved in the frame numbered `frame`.
    bool AdvancedIn(uint32_t key, long long frame) const {
        return runs_[slots_[key]].advancedFrame == frame;
    }

    // Moves by `dt` every run whose burst takes frame steps now, once per frame: the first
    // burst to ask in a frame moves them all; later calls in that frame do nothing.
    void AdvanceAll(long long frame, float dt);
    // Moves one run that joined after this frame's loop, as its own frame step would.
    void AdvanceOne(uint32_t key, long long frame, float dt);

    size_t particleCount() const { return particles_.size() - deadParticles_; }

  private:
    struct Run {
        ParticleBurst* owner;  // null once removed
        uint32_t key;
        uint32_t first, count;
        long long advancedFrame;
        bool alive;
    };
    void Advance(Run& run, long long frame, float dt, float drag);
    void Compact();

    Scene& scene_;
    std::vector<Particle> particles_;
    std::vector<Run> runs_;
    // key -> index into runs_; freed keys are reused.
    std::vector<uint32_t> slots_;
    std::vector<uint32_t> freeKeys_;
    size_t deadParticles_ = 0;
    long long loopFrame_ = -1;
};

}  // namespace sl
