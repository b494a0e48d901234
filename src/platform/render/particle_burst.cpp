// Particle bursts: simulated on game time, so they freeze with the rest of play. The particles
// are drawn at start here and moved by the scene's field.
#include "platform/render/particle_burst.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace sl {

// A burst is made per contact: its record, its settings' address included, takes one cache
// line where pointers take eight.
static_assert(sizeof(void*) != 8 || sizeof(ParticleBurst) <= 64);

KeptParticleSettings::KeptParticleSettings(const ParticleSettings& settings) {
    // Never destroyed, like the kept names: a burst may outlive static destruction. A record
    // stays where it is as the list grows. Templates are few, so a look along the list is
    // cheap; the lock is for a template made off the frame loop's thread, and never contends.
    static auto* const kept = new std::vector<std::unique_ptr<const ParticleSettings>>();
    static std::mutex lock;
    std::lock_guard<std::mutex> hold(lock);
    for (const auto& k : *kept) {
        if (*k == settings) {
            kept_ = k.get();
            return;
        }
    }
    kept->push_back(std::make_unique<const ParticleSettings>(settings));
    kept_ = kept->back().get();
}

ParticleBurst::ParticleBurst() {
    static const KeptParticleSettings defaults{ParticleSettings{}};
    settings_ = &defaults.get();
}

namespace {

// The angle about the upright axis that a burst's particles spread around: its object's
// forward axis, seen from above.
//
// A root object's forward axis is a function of its rotation and scale alone while its
// position is finite: the position enters its matrix's first three columns only as products
// with zero, which leave every sum as it was. The contacts of a fleet face a few directions
// over and over, so the angles of recent rotations and scales are kept, and their matrix is
// built once rather than for every burst.
class BaseAngles {
  public:
    float Of(const Transform& t) {
        const Vec3 p = t.localPosition();
        if (t.parent() || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return Compute(t);
        const Vec3 e = t.localEulerAngles(), s = t.localScale();
        const Key key{FloatBits(e.x), FloatBits(e.y), FloatBits(e.z),
                      FloatBits(s.x), FloatBits(s.y), FloatBits(s.z)};
        uint32_t h = 0;
        for (uint32_t k : key)
            h = (h ^ k) * 0x9E3779B1u;
        Entry& entry = entries_[h >> (32 - kBits)];
        if (!entry.used || entry.key != key) entry = {key, Compute(t), true};
        return entry.angle;
    }

  private:
    using Key = std::array<uint32_t, 6>;
    struct Entry {
        Key key{};
        float angle = 0;
        bool used = false;
    };
    static constexpr int kBits = 6;

    static float Compute(const Transform& t) {
        const Vec3 fwd = t.forward();
        return std::atan2(fwd.x, fwd.z);
    }

    std::array<Entry, size_t{1} << kBits> entries_{};
};

}  // namespace

void ParticleBurst::Start() {
    Scene& scene = gameObject().scene();
    Random& rnd = scene.random();
    thread_local BaseAngles angles;
    const float baseAngle = angles.Of(transform());
    field_ = &ParticleField::Of(scene);
    const ParticleSettings& s = *settings_;
    const int count = s.count;
    // The run is filled in place; nothing between here and the last draw can add another.
    const size_t n = static_cast<size_t>(std::max(count, 0));
    const auto made = field_->Add(*this, n);
    key_ = made.key;
    const float spread = s.spreadDegrees * kDegToRad;
    const bool around = s.spreadDegrees >= 360;
    // Per particle, in this order: its angle (unless the burst goes all around), speed, size.
    // The draws are taken in one go for a stretch of particles at a time.
    const size_t perParticle = around ? 2 : 3;
    constexpr size_t kStretch = 32;
    std::array<uint64_t, kStretch * 3> raw;
    for (size_t first = 0; first < n; first += kStretch) {
        const size_t last = std::min(n, first + kStretch);
        rnd.Draw(std::span(raw.data(), (last - first) * perParticle));
        const uint64_t* r = raw.data();
        for (size_t i = first; i < last; ++i) {
            made.angle[i] =
                baseAngle + (around
                                 ? (6.2831853f * static_cast<float>(i) / static_cast<float>(count))
                                 : Random::ToRange(*r++, -spread / 2, spread / 2));
            made.speed[i] = Random::ToRange(*r++, s.speedMin, s.speedMax);
            made.size[i] = Random::ToRange(*r++, s.sizeMin, s.sizeMax);
        }
    }
}

ParticleRun ParticleBurst::particles() const {
    return field_ ? field_->Of(key_) : ParticleRun{};
}

float ParticleBurst::age() const {
    return field_ ? field_->AgeOf(key_) : 0;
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
