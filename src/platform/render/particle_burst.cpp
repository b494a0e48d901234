// Particle bursts: simulated on game time, so they freeze with the rest of play. The particles
// are drawn at start here and moved by the scene's field.
#include "platform/render/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace sl {

void ParticleBurst::Start() {
    Random& rnd = gameObject().scene().random();
    Vec3 fwd = transform().forward();
    float baseAngle = std::atan2(fwd.x, fwd.z);
    field_ = &ParticleField::Of(gameObject().scene());
    // The run is filled in place; nothing between here and the last draw can add another.
    const auto made = field_->Add(*this, static_cast<size_t>(std::max(count, 0)));
    key_ = made.key;
    for (int i = 0; i < count; ++i) {
        float spread = spreadDegrees * kDegToRad;
        float a =
            baseAngle + (spreadDegrees >= 360
                             ? (6.2831853f * static_cast<float>(i) / static_cast<float>(count))
                             : rnd.Range(-spread / 2, spread / 2));
        float speed = rnd.Range(speedMin, speedMax);
        made.particles[static_cast<size_t>(i)] = {
            {}, {std::sin(a) * speed, 0, std::cos(a) * speed}, rnd.Range(sizeMin, sizeMax), 0};
    }
}

std::span<const Particle> ParticleBurst::particles() const {
    return field_ ? field_->Of(key_) : std::span<const Particle>{};
}

void ParticleBurst::OnEnable() {
    if (field_) field_->SetMoving(key_, true);
}

void ParticleBurst::OnDisable() {
    if (field_) field_->SetMoving(key_, false);
}

void ParticleBurst::OnDestroy() {
    if (!field_) return;
    ParticleField* field = field_;
    field_ = nullptr;
    field->Remove(key_);
}

}  // namespace sl
