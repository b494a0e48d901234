// The shared particle array: runs in the order bursts started, closed up when removed runs
// hold half of it, which keeps each frame's loop over contiguous memory.
#include "platform/render/particle_field.h"

#include <algorithm>
#include <cmath>

#include "platform/render/particle_burst.h"
#include "platform/scene/game_object.h"

namespace sl {

ParticleField& ParticleField::Of(Scene& scene) {
    if (ParticleField* field = scene.TryService<ParticleField>()) return *field;
    auto* field = new ParticleField(scene);
    scene.Provide(field);
    scene.AddFramePass(field);
    return *field;
}

ParticleField::ParticleField(Scene& scene) : scene_(scene) {}

ParticleField::~ParticleField() {
    scene_.RemoveFramePass(this);
    scene_.Provide<ParticleField>(nullptr);
}

ParticleField::NewRun ParticleField::Add(ParticleBurst& owner, size_t count) {
    uint32_t key;
    if (!freeKeys_.empty()) {
        key = freeKeys_.back();
        freeKeys_.pop_back();
    } else {
        key = static_cast<uint32_t>(slots_.size());
        slots_.push_back(0);
    }
    const auto first = static_cast<uint32_t>(particles_.size());
    slots_[key] = static_cast<uint32_t>(runs_.size());
    // A burst starts only while it is on, so its run moves from the next pass.
    runs_.push_back({&owner, key, first, static_cast<uint32_t>(count), owner.lifetime,
                     owner.gravity, true, false});
    ++liveRuns_;
    particles_.resize(particles_.size() + count);
    return {key, {particles_.data() + first, count}};
}

void ParticleField::Remove(uint32_t key) {
    Run& run = runs_[slots_[key]];
    if (!run.owner) return;
    run.owner = nullptr;
    deadParticles_ += run.count;
    freeKeys_.push_back(key);
    if (--liveRuns_ == 0) {
        delete this;
        return;
    }
    if (deadParticles_ * 2 >= particles_.size()) Compact();
}

std::span<const Particle> ParticleField::Of(uint32_t key) const {
    const Run& run = runs_[slots_[key]];
    return {particles_.data() + run.first, run.count};
}

void ParticleField::Compact() {
    size_t to = 0, runTo = 0;
    Particle* base = particles_.data();
    for (Run& run : runs_) {
        if (!run.owner) continue;
        if (run.first != to) std::copy(base + run.first, base + run.first + run.count, base + to);
        run.first = static_cast<uint32_t>(to);
        to += run.count;
        slots_[run.key] = static_cast<uint32_t>(runTo);
        runs_[runTo++] = run;
    }
    particles_.resize(to);
    runs_.resize(runTo);
    deadParticles_ = 0;
}

void ParticleField::RunFramePass() {
    const Time& time = scene_.time();
    // Once a frame, however often the scene's frame steps are run within it.
    if (lastFrame_ == time.frameCount()) return;
    lastFrame_ = time.frameCount();
    const float dt = time.deltaTime();
    // Drag, so sparks slow down as they fade.
    const float drag = std::exp(-3.f * dt);
    Particle* const base = particles_.data();
    for (Run& run : runs_) {
        if (!run.moving || !run.owner) continue;
        const float gravity = run.gravity;
        float age = 0;
        Particle* p = base + run.first;
        for (uint32_t i = 0; i < run.count; ++i, ++p) {
            p->age += dt;
            p->velocity.z -= gravity * dt;
            p->velocity = p->velocity * drag;
            p->position += p->velocity * dt;
            age = p->age;
        }
        // All the run's particles share one age; an empty run has nothing left to show.
        if (run.count > 0 && age < run.lifetime) continue;
        run.moving = false;
        run.faded = true;
        GameObject& object = run.owner->gameObject();
        object.scene().Destroy(&object);
    }
}

}  // namespace sl
