// A one-shot particle effect (sparks, fragments, a ring, turning sprites): particles fly out from
// the object, fade, and the object removes itself once the last one has faded.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/render/particle_field.h"
#include "platform/scene/component.h"

namespace sl {

// Spark: a glowing streak along its flight. Square: a spinning white square. Ring: a ring that
// grows. Flip: `sprite`, turning about its upright axis.
enum class ParticleShape { Spark, Square, Ring, Flip };

// A burst of particles from its object, faded here and drawn by the renderer. Its particles live
// in the scene's ParticleField, which moves those of every burst in one loop.
class ParticleBurst : public Component {
  public:
    using Particle = sl::Particle;

    // Settings, written by the template before the burst starts.
    ParticleShape shape = ParticleShape::Spark;
    std::string sprite = "white";  // what a Flip particle shows
    int count = 8;
    float lifetime = 0.35f;  // seconds of game time each particle lives
    float speedMin = 2, speedMax = 5;
    float sizeMin = 0.06f, sizeMax = 0.14f;
    float spreadDegrees = 70;  // around the object's forward axis; 360 for all around
    float gravity = 0;         // pulls along -z of the field (towards the player)
    Color color{1, 0.9f, 0.5f, 1};
    Color endColor{1, 0.5f, 0.1f, 0};

    // Empty until the burst has started.
    std::span<const Particle> particles() const;
    // 0 at the start of a particle's life, 1 at its end.
    float Progress(const Particle& p) const { return lifetime > 0 ? p.age / lifetime : 1; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<ParticleField> field_;
    uint32_t key_ = 0;
    bool done_ = false;
};

}  // namespace sl
