// The shared particle arrays: runs in the order bursts started, closed up when removed runs
// hold half of them; each frame's pass ages the runs, and a run read moves as far as it missed.
#include "platform/render/particle_field.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/particle_burst.h"
#include "platform/scene/game_object.h"

namespace sl {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// One frame of flight for particles side by side: drag, so sparks slow down as they fade, and
// the pull of gravity (as `gdt`, its change of velocity in the frame). Each array is its own,
// so the loop runs over several particles at a time.
void Fly(float* __restrict px, float* __restrict pz, float* __restrict vx, float* __restrict vz,
         size_t n, float dt, float gdt, float drag) {
    for (size_t i = 0; i < n; ++i) {
        const float x = vx[i] * drag;
        const float z = (vz[i] - gdt) * drag;
        vx[i] = x;
        vz[i] = z;
        px[i] += x * dt;
        pz[i] += z * dt;
    }
}

}  // namespace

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
    const size_t first = used_;
    slots_[key] = static_cast<uint32_t>(runs_.size());
    // A burst starts only while it is on, so its run moves from the next pass.
    runs_.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(count),
                     owner.settings().lifetime, owner.settings().gravity, steps_, steps_, true,
                     true, false, false});
    ages_.push_back(0);
    gains_.push_back(1);
    fadeAges_.push_back(FadeAge(runs_.back()));
    owners_.push_back({&owner, key});
    ++liveRuns_;
    const size_t end = first + count;
    // Grown only to what is used, so no page is touched before a particle needs it.
    // The velocities wait until the run is first read, and so does their room.
    if (end > px_.size()) {
        for (PagedArray<float>* a : {&px_, &pz_, &size_})
            a->resize(end);
    }
    used_ = end;
    // The angles and speeds wait where the positions will be, until the run is first read.
    return {key, px_.data() + first, pz_.data() + first, size_.data() + first};
}

void ParticleField::Remove(uint32_t key) {
    const size_t at = slots_[key];
    Run& run = runs_[at];
    if (!run.live) return;
    run.live = false;
    gains_[at] = 0;
    fadeAges_[at] = kInfinity;
    deadParticles_ += run.count;
    freeKeys_.push_back(key);
    if (--liveRuns_ == 0) {
        delete this;
        return;
    }
    if (at == firstLive_) {
        while (!runs_[firstLive_].live)
            ++firstLive_;
    }
    if (deadParticles_ * 2 >= used_) Compact();
}

float ParticleField::FadeAge(const Run& run) {
    // A lifetime that is not a number fades the run at once, as no age is below it.
    return run.count > 0 ? run.lifetime : -kInfinity;
}

void ParticleField::SetMoving(uint32_t key, bool moving) {
    const size_t at = slots_[key];
    Run& run = runs_[at];
    if (run.faded || run.moving == moving) return;
    if (moving) {
        // The steps missed before it stopped are applied now, as the ones it is off for are
        // not its own.
        Settle(run);
        run.from = steps_;
    } else {
        run.until = steps_;
    }
    run.moving = moving;
    gains_[at] = moving ? 1.f : 0.f;
    fadeAges_[at] = moving ? FadeAge(run) : kInfinity;
}

void ParticleField::Settle(Run& run) {
    if (!run.placed) {
        const size_t end = size_t{run.first} + run.count;
        if (end > vx_.size()) {
            vx_.resize(end);
            vz_.resize(end);
        }
    }
    float* px = px_.data() + run.first;
    float* pz = pz_.data() + run.first;
    float* vx = vx_.data() + run.first;
    float* vz = vz_.data() + run.first;
    if (!run.placed) {
        run.placed = true;
        for (size_t i = 0; i < run.count; ++i) {
            const float a = px[i], speed = pz[i];
            vx[i] = std::sin(a) * speed;
            vz[i] = std::cos(a) * speed;
            px[i] = 0;
            pz[i] = 0;
        }
    }
    const uint32_t until = run.moving ? steps_ : run.until;
    for (uint32_t k = run.from; k != until; ++k) {
        const Step& step = log_[k % kSteps];
        Fly(px, pz, vx, vz, run.count, step.dt, run.gravity * step.dt, step.drag);
    }
    run.from = until;
}

ParticleRun ParticleField::Of(uint32_t key) {
    Run& run = runs_[slots_[key]];
    Settle(run);
    const size_t at = run.first;
    return {px_.data() + at,   pz_.data() + at, vx_.data() + at,   vz_.data() + at,
            size_.data() + at, run.count,       ages_[slots_[key]]};
}

void ParticleField::Compact() {
    // Runs lie in the arrays in the order of their indices, the removed ones too until now, so
    // runs that are on either side of no removed one lie one after the other: a stretch of them
    // moves down in one copy per array, and only their places are written run by run. Bursts
    // fade about in the order they started, so the stretches are few and long.
    size_t to = 0, runTo = 0;
    const size_t n = runs_.size();
    // The removed runs at the front, most of those to go, are not read again.
    size_t i = firstLive_;
    while (i < n) {
        if (!runs_[i].live) {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < n && runs_[j].live)
            ++j;
        const size_t from = runs_[i].first;
        const size_t end = size_t{runs_[j - 1].first} + runs_[j - 1].count;
        if (from != to) {
            for (PagedArray<float>* a : {&px_, &pz_, &size_}) {
                float* base = a->data();
                std::copy(base + from, base + end, base + to);
            }
            // Only runs that have been read hold velocities, and only they have room for them;
            // what lies there for the others is never read.
            const size_t placedEnd = std::min(end, vx_.size());
            for (PagedArray<float>* a : {&vx_, &vz_}) {
                float* base = a->data();
                if (placedEnd > from) std::copy(base + from, base + placedEnd, base + to);
            }
        }
        const size_t count = j - i;
        if (runTo != i) {
            std::copy(runs_.data() + i, runs_.data() + j, runs_.data() + runTo);
            std::copy(owners_.data() + i, owners_.data() + j, owners_.data() + runTo);
            std::copy(ages_.data() + i, ages_.data() + j, ages_.data() + runTo);
            std::copy(gains_.data() + i, gains_.data() + j, gains_.data() + runTo);
            std::copy(fadeAges_.data() + i, fadeAges_.data() + j, fadeAges_.data() + runTo);
        }
        const uint32_t shift = static_cast<uint32_t>(from - to);
        for (size_t k = runTo; k < runTo + count; ++k) {
            runs_[k].first -= shift;
            slots_[owners_[k].key] = static_cast<uint32_t>(k);
        }
        to += end - from;
        runTo += count;
        i = j;
    }
    used_ = to;
    runs_.resize(runTo);
    owners_.resize(runTo);
    ages_.resize(runTo);
    gains_.resize(runTo);
    fadeAges_.resize(runTo);
    deadParticles_ = 0;
    firstLive_ = 0;
}

void ParticleField::RunFramePass() {
    const Time& time = scene_.time();
    // Once a frame, however often the scene's frame steps are run within it.
    if (lastFrame_ == time.frameCount()) return;
    lastFrame_ = time.frameCount();
    const float dt = time.deltaTime();

    // This pass's step takes the place of the oldest. Every kStepCheck steps, a run that could
    // need that one before the next look applies what it has missed first.
    const uint32_t next = steps_ + 1;
    const size_t n = runs_.size();
    if (steps_ % kStepCheck == 0) {
        for (size_t i = firstLive_; i < n; ++i) {
            Run& run = runs_[i];
            if (run.live && (run.moving || run.from != run.until) &&
                next - run.from >= kSteps - kStepCheck)
                Settle(run);
        }
    }
    // The runs age a block at a time, which the processor takes several runs at once, and only
    // a block where one has faded is looked at run by run.
    float* ages = ages_.data();
    const float* gains = gains_.data();
    float* fadeAges = fadeAges_.data();
    constexpr size_t kBlock = 64;
    ParticleBurst* waiting = nullptr;
    for (size_t b = firstLive_; b < n; b += kBlock) {
        const size_t e = std::min(n, b + kBlock);
        uint32_t fades = 0;
        for (size_t i = b; i < e; ++i) {
            const float age = ages[i] + dt * gains[i];
            ages[i] = age;
            fades |= !(age < fadeAges[i]);
        }
        if (fades == 0) continue;
        for (size_t i = b; i < e; ++i) {
            if (ages[i] < fadeAges[i]) continue;
            // It moves in this pass, and no more.
            Run& run = runs_[i];
            gains_[i] = 0;
            fadeAges[i] = kInfinity;
            run.moving = false;
            run.until = next;
            // The burst has not been read since it started, so letting it go here, and asking
            // for its object's removal, would wait for its memory with every burst that fades.
            // Both are done after the loop, in the same order, by passes that fetch ahead:
            // nothing in the loop reads what they change.
            ParticleBurst* burst = owners_[i].burst;
            fading_.push_back(burst);
            if (liveRuns_ == 1) {
                run.faded = true;
                waiting = burst;
                continue;
            }
            run.live = false;
            deadParticles_ += run.count;
            freeKeys_.push_back(owners_[i].key);
            --liveRuns_;
        }
    }
    log_[steps_ % kSteps] = {dt, std::exp(-3.f * dt)};
    steps_ = next;
    if (fading_.empty()) return;
    while (firstLive_ < n && !runs_[firstLive_].live)
        ++firstLive_;
    // The last run waits for its burst's removal; the others' bursts forget them now, each
    // burst's lines (its owner, and where its run was) asked for a few ahead.
    constexpr size_t kAhead = 8;
    const size_t fades = fading_.size();
    for (size_t k = 0; k < std::min(fades, kAhead); ++k) {
        __builtin_prefetch(fading_[k], 1);
        __builtin_prefetch(reinterpret_cast<const char*>(fading_[k]) + sizeof(Component), 1);
    }
    for (size_t k = 0; k < fades; ++k) {
        if (k + kAhead < fades) {
            const char* ahead = reinterpret_cast<const char*>(fading_[k + kAhead]);
            __builtin_prefetch(ahead, 1);
            __builtin_prefetch(ahead + sizeof(Component), 1);
        }
        ParticleBurst* burst = fading_[k];
        if (burst != waiting) burst->LetGo();
        fadingObjects_.push_back(&burst->gameObject());
    }
    scene_.DestroyAll(fadingObjects_);
    fading_.clear();
    fadingObjects_.clear();
    if (deadParticles_ * 2 >= used_) Compact();
}

}  // namespace sl
