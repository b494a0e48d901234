// A one-shot particle effect (sparks, fragments, a ring, turning sprites): particles fly out from
// the object, fade, and the object is removed once the last one has faded.
#pragma once

#include <cstdint>
#include <string>

#include "platform/render/particle_field.h"
#include "platform/scene/component.h"
#include "platform/scene/template_object.h"

namespace sl {

// Spark: a glowing streak along its flight. Square: a spinning white square. Ring: a ring that
// grows. Flip: `sprite`, turning about its upright axis.
enum class ParticleShape { Spark, Square, Ring, Flip };

// A burst's settings, given as it is made.
struct ParticleSettings {
    ParticleShape shape = ParticleShape::Spark;
    int count = 8;
    // What a Flip particle shows.
    KeptName sprite = "white";
    // Seconds of game time each particle lives. This and gravity are read when the burst starts.
    float lifetime = 0.35f;
    float speedMin = 2, speedMax = 5;
    float sizeMin = 0.06f, sizeMax = 0.14f;
    float spreadDegrees = 70;  // around the object's forward axis; 360 for all around
    float gravity = 0;         // pulls along -z of the field (towards the player)
    Color color{1, 0.9f, 0.5f, 1};
    Color endColor{1, 0.5f, 0.1f, 0};

    bool operator==(const ParticleSettings&) const = default;
};

// Settings kept for the process, held by address: the bursts of one template (one per contact)
// share one record rather than each carrying a copy. Keeping looks the settings up among those
// kept so far, so a template keeps its settings once, when it is made.
class KeptParticleSettings {
  public:
    explicit KeptParticleSettings(const ParticleSettings& settings);
    const ParticleSettings& get() const { return *kept_; }

  private:
    const ParticleSettings* kept_;
};

namespace detail {
// Where a burst's particles are. A base of its own, laid out right after the component's fields:
// the switch-off and removal of a burst, made long after its start, read these and the
// component's fields only, which then sit in the same line or the next rather than two further
// on behind the settings.
struct BurstPlace {
    ParticleField* field_ = nullptr;  // from Start until removal
    uint32_t key_ = 0;
};
}  // namespace detail

// A burst of particles from its object, drawn by the renderer. Its particles live in the scene's
// ParticleField, which moves those of every burst that is on in one loop a frame and removes the
// burst's object in the frame its particles fade, so the burst takes no frame step of its own.
class ParticleBurst : public Component, private detail::BurstPlace {
  public:
    using Particle = sl::Particle;

    // With the default settings.
    ParticleBurst();
    // With a template's kept settings, as a burst made per contact is.
    explicit ParticleBurst(KeptParticleSettings settings) : settings_(&settings.get()) {}
    // Keeps the settings first: for a burst made once.
    explicit ParticleBurst(const ParticleSettings& settings)
        : ParticleBurst(KeptParticleSettings(settings)) {}

    const ParticleSettings& settings() const { return *settings_; }

    // Empty until the burst has started.
    ParticleRun particles() const;
    // Seconds of game time its particles have lived, all of them alike: they start together.
    float age() const;
    // 0 at the start of the particles' life, 1 at its end.
    float progress() const { return Progress(age()); }
    float Progress(float particleAge) const {
        const float lifetime = settings_->lifetime;
        return lifetime > 0 ? particleAge / lifetime : 1;
    }

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class ParticleField;
    // The field has taken its run away, in the frame its particles faded: the switch-off and
    // removal that follow have nothing left to tell it.
    void LetGo() { field_ = nullptr; }

    const ParticleSettings* settings_;  // kept for the process
};

}  // namespace sl
