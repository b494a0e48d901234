// Particle bursts: simulated on game time, so they freeze with the rest of play. The particles
// are drawn at start here and moved by the scene's field.
#include "platform/render/particle_burst.h"

#include <cmath>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace sl {

void ParticleBurst::Start() {
    Random& rnd = gameObject().scene().random();
    Vec3 fwd = transform().forward();
    float baseAngle = std::atan2(fwd.x, fwd.z);
    std::vector<Particle> made;
    made.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        float spread = spreadDegrees * kDegToRad;
        float a =
            baseAngle + (spreadDegrees >= 360
                             ? (6.2831853f * static_cast<float>(i) / static_cast<float>(count))
                             : rnd.Range(-spread / 2, spread / 2));
        float speed = rnd.Range(speedMin, speedMax);
        made.push_back(
            {{}, {std::sin(a) * speed, 0, std::cos(a) * speed}, rnd.Range(sizeMin, sizeMax), 0});
    }
    if (field_) field_->Remove(key_);
    field_ = ParticleField::Of(gameObject().scene());
    key_ = field_->Add(*this, made);
}

std::span<const Particle> ParticleBurst::particles() const {
    return field_ ? field_->Of(key_) : std::span<const Particle>{};
}

void ParticleBurst::Update() {
    if (done_ || !field_) return;
    const Time& time = gameObject().scene().time();
    const float dt = time.deltaTime();
    field_->AdvanceAll(time.frameCount(), dt);
    if (!field_->AdvancedIn(key_, time.frameCount()))
        field_->AdvanceOne(key_, time.frameCount(), dt);
    if (!field_->Alive(key_)) {
        done_ = true;
        gameObject().scene().Destroy(&gameObject());
    }
}

void ParticleBurst::OnDestroy() {
    if (!field_) return;
    field_->Remove(key_);
    field_.reset();
}

}  // namespace sl
