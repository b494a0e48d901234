// Particle bursts: simulated on game time, so they freeze with the rest of play.
#include "platform/render/particle_burst.h"

#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace sl {

void ParticleBurst::Start() {
    Random& rnd = gameObject().scene().random();
    Vec3 fwd = transform().forward();
    float baseAngle = std::atan2(fwd.x, fwd.z);
    particles_.clear();
    particles_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float spread = spreadDegrees * kDegToRad;
        float a =
            baseAngle + (spreadDegrees >= 360
                             ? (6.2831853f * static_cast<float>(i) / static_cast<float>(count))
                             : rnd.Range(-spread / 2, spread / 2));
        float speed = rnd.Range(speedMin, speedMax);
        particles_.push_back(
            {{}, {std::sin(a) * speed, 0, std::cos(a) * speed}, rnd.Range(sizeMin, sizeMax), 0});
    }
}

void ParticleBurst::Update() {
    if (done_) return;
    float dt = gameObject().scene().time().deltaTime();
    bool alive = false;
    // Drag, so sparks slow down as they fade.
    const float drag = std::exp(-3.f * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.z -= gravity * dt;
        p.velocity = p.velocity * drag;
        p.position += p.velocity * dt;
        alive = alive || p.age < lifetime;
    }
    if (!alive) {
        done_ = true;
        gameObject().scene().Destroy(&gameObject());
    }
}

}  // namespace sl
