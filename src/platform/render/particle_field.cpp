// The shared particle array: runs in the order bursts started, closed up when removed runs
// hold half of it, which keeps each frame's loop over contiguous memory.
#include "platform/render/particle_field.h"

#include <algorithm>
#include <cmath>

#include "platform/render/particle_burst.h"
#include "platform/scene/scene.h"

namespace sl {

std::shared_ptr<ParticleField> ParticleField::Of(Scene& scene) {
    if (ParticleField* field = scene.TryService<ParticleField>()) return field->shared_from_this();
    auto field = std::make_shared<ParticleField>(scene);
    scene.Provide(field.get());
    return field;
}

ParticleField::~ParticleField() {
    scene_.Provide<ParticleField>(nullptr);
}

uint32_t ParticleField::Add(ParticleBurst& owner, std::span<const Particle> particles) {
    uint32_t key;
    if (!freeKeys_.empty()) {
        key = freeKeys_.back();
        freeKeys_.pop_back();
    } else {
        key = static_cast<uint32_t>(slots_.size());
        slots_.push_back(0);
    }
    slots_[key] = static_cast<uint32_t>(runs_.size());
    runs_.push_back({&owner, key, static_cast<uint32_t>(particles_.size()),
                     static_cast<uint32_t>(particles.size()), -1, true});
    particles_.insert(particles_.end(), particles.begin(), particles.end());
    return key;
}

void ParticleField::Remove(uint32_t key) {
    Run& run = runs_[slots_[key]];
    if (!run.owner) return;
    run.owner = nullptr;
    deadParticles_ += run.count;
    freeKeys_.push_back(key);
    if (deadParticles_ * 2 >= particles_.size()) Compact();
}

std::span<const Particle> ParticleField::Of(uint32_t key) const {
    const Run& run = runs_[slots_[key]];
    return {particles_.data() + run.first, run.count};
}

void ParticleField::Compact() {
    size_t to = 0, runTo = 0;
    for (Run& run : runs_) {
        if (!run.owner) continue;
        if (run.first != to) {
            Particle* base = particles_.data();
            std::copy(base + run.first, base + run.first + run.count, base + to);
        }
        run.first = static_cast<uint32_t>(to);
        to += run.count;
        slots_[run.key] = static_cast<uint32_t>(runTo);
        runs_[runTo++] = run;
    }
    particles_.resize(to);
    runs_.resize(runTo);
    deadParticles_ = 0;
}

void ParticleField::Advance(Run& run, long long frame, float dt, float drag) {
    const float gravity = run.owner->gravity, lifetime = run.owner->lifetime;
    bool alive = false;
    Particle* p = particles_.data() + run.first;
    for (uint32_t i = 0; i < run.count; ++i, ++p) {
        p->age += dt;
        p->velocity.z -= gravity * dt;
        p->velocity = p->velocity * drag;
        p->position += p->velocity * dt;
        alive = alive || p->age < lifetime;
    }
    run.alive = alive;
    run.advancedFrame = frame;
}

void ParticleField::AdvanceAll(long long frame, float dt) {
    if (loopFrame_ == frame) return;
    loopFrame_ = frame;
    // Drag, so sparks slow down as they fade.
    const float drag = std::exp(-3.f * dt);
    for (Run& run : runs_) {
        // Only the runs whose burst gets its frame step this frame, as if each moved its own.
        if (run.owner && run.alive && run.owner->isActiveAndEnabled())
            Advance(run, frame, dt, drag);
    }
}

void ParticleField::AdvanceOne(uint32_t key, long long frame, float dt) {
    Advance(runs_[slots_[key]], frame, dt, std::exp(-3.f * dt));
}

}  // namespace sl
