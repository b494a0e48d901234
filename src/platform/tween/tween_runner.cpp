// TweenRunner: slot table, per-frame stepping, loops, completion and cancelling.
// Options on a single tween are set through TweenHandle (tween_handle.cpp).
#include "platform/tween/tween_runner.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/tween/tween_slot.h"

namespace sl {

namespace {

using detail::TweenAccess;
using detail::TweenSlot;

float Blend(float a, float b, float e) {
    return a + (b - a) * e;
}
Vec2 Blend(Vec2 a, Vec2 b, float e) {
    return {Blend(a.x, b.x, e), Blend(a.y, b.y, e)};
}
Vec3 Blend(Vec3 a, Vec3 b, float e) {
    return {Blend(a.x, b.x, e), Blend(a.y, b.y, e), Blend(a.z, b.z, e)};
}

void ReadStart(TweenSlot& slot) {
    std::visit(
        [](auto& access) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(access)>, std::monostate>) {
                access.start = access.get();
            }
        },
        slot.access);
}

void WriteBlend(TweenSlot& slot, float e) {
    std::visit(
        [e](auto& access) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(access)>, std::monostate>) {
                access.set(Blend(access.start, access.end, e));
            }
        },
        slot.access);
}

// The last write goes through the stored ends rather than a blend at 1, so the value lands
// on its target bit for bit.
void WriteEnd(TweenSlot& slot, bool atStart) {
    std::visit(
        [atStart](auto& access) {
            if constexpr (!std::is_same_v<std::decay_t<decltype(access)>, std::monostate>) {
                access.set(atStart ? access.start : access.end);
            }
        },
        slot.access);
}

template <class T>
TweenAccess<T> MakeAccess(std::function<T()> get, std::function<void(T)> set, T to) {
    TweenAccess<T> access;
    access.get = std::move(get);
    access.set = std::move(set);
    access.end = to;
    return access;
}

}  // namespace

TweenRunner::TweenRunner() = default;
TweenRunner::~TweenRunner() = default;

TweenHandle TweenRunner::To(AliveToken target, std::function<float()> get,
                            std::function<void(float)> set, float to, float duration) {
    const std::uint32_t index = Acquire(std::move(target), duration);
    slots_[index].access = MakeAccess(std::move(get), std::move(set), to);
    return HandleFor(index);
}

TweenHandle TweenRunner::To(AliveToken target, std::function<Vec2()> get,
                            std::function<void(Vec2)> set, Vec2 to, float duration) {
    const std::uint32_t index = Acquire(std::move(target), duration);
    slots_[index].access = MakeAccess(std::move(get), std::move(set), to);
    return HandleFor(index);
}

TweenHandle TweenRunner::To(AliveToken target, std::function<Vec3()> get,
                            std::function<void(Vec3)> set, Vec3 to, float duration) {
    const std::uint32_t index = Acquire(std::move(target), duration);
    slots_[index].access = MakeAccess(std::move(get), std::move(set), to);
    return HandleFor(index);
}

void TweenRunner::Advance(float scaledDt) {
    assert(!advancing_ && "Advance must not be called from a tween's getter, setter or callback");
    if (advancing_) return;
    const float dt = (scaledDt > 0.0f && std::isfinite(scaledDt)) ? scaledDt : 0.0f;

    advancing_ = true;
    // Tweens created from here on are appended past `count`, which is what keeps them still
    // until the next Advance; entries are read by index because callbacks may grow the list.
    const std::size_t count = order_.size();
    for (std::size_t k = 0; k < count; ++k) {
        const OrderEntry entry = order_[k];
        TweenSlot& slot = slots_[entry.index];
        if (!slot.alive || slot.generation != entry.generation) continue;
        if (slot.token.expired()) {
            Kill(entry.index);
            continue;
        }
        if (dt > 0.0f) Step(entry.index, dt);
    }
    DropStaleOrder();
    advancing_ = false;

    // Tweens that ended during the pass kept their functions until now because one of them
    // may have been the very function running when it was cancelled.
    for (std::size_t k = 0; k < dying_.size(); ++k)
        Release(dying_[k]);
    dying_.clear();
    TrimIdleTail();
}

void TweenRunner::TrimIdleTail() {
    // A burst of contacts can hold several times the usual number of tweens for a moment; once
    // most of the table is idle again, the idle slots at its end are given back, so the table
    // follows what play holds now rather than the largest burst ever seen. The slack keeps a
    // table that hovers near its size from being cut and regrown every frame.
    constexpr std::size_t kSlack = 32;
    if (slots_.size() <= 2 * alive_ + kSlack) return;
    const std::size_t keep = alive_ + kSlack;
    DropStaleOrder();  // no entry may point past the end afterwards
    const std::size_t before = slots_.size();
    std::size_t size = before;
    while (size > keep && !slots_[size - 1].alive) {
        // No handle to this slot can outlive it unnoticed: a slot made later at this index
        // starts past every generation it has had.
        generationFloor_ = std::max(generationFloor_, slots_[size - 1].generation);
        slots_.pop_back();
        --size;
    }
    if (size == before) return;
    std::erase_if(free_, [size](std::uint32_t index) { return index >= size; });
    std::make_heap(free_.begin(), free_.end(), std::greater<>());
}

void TweenRunner::Step(std::uint32_t index, float dt) {
    TweenSlot& slot = slots_[index];
    const std::uint32_t generation = slot.generation;
    // User code may cancel this tween or kill its target; the slot itself stays put.
    const auto stillOurs = [&] { return slot.alive && slot.generation == generation; };

    float time = dt;
    if (!slot.started) {
        if (slot.delay > time) {
            slot.delay -= time;
            return;
        }
        time -= slot.delay;
        slot.delay = 0.0f;
        slot.started = true;
        ReadStart(slot);
        if (!stillOurs()) return;
        if (slot.token.expired()) {
            Kill(index);
            return;
        }
    }

    const bool pingPong = slot.loopType == LoopType::PingPong;
    const bool endless = slot.loops < 0;
    bool finished = false;
    float progress = 0.0f;
    if (slot.duration > 0.0f) {
        slot.elapsed += time;
        if (slot.elapsed >= slot.duration || (!endless && slot.runsDone >= slot.loops)) {
            // The remainder is exact in float; the run count is taken from it rather than
            // from a division so the two never disagree near a run boundary.
            const float rest = std::fmod(slot.elapsed, slot.duration);
            const double runs = std::round((static_cast<double>(slot.elapsed) - rest) /
                                           static_cast<double>(slot.duration));
            if (!endless && static_cast<double>(slot.runsDone) + runs >= slot.loops) {
                finished = true;
            } else {
                slot.elapsed = rest;
                if (endless) {
                    slot.runsDone = (slot.runsDone + static_cast<int>(std::fmod(runs, 2.0))) & 1;
                } else {
                    slot.runsDone += static_cast<int>(runs);
                }
            }
        }
        progress = slot.elapsed / slot.duration;
    } else if (!endless) {
        finished = true;
    } else {
        // A zero-length endless tween plays one run per Advance and shows where it ended.
        slot.runsDone ^= 1;
        progress = pingPong ? 0.0f : 1.0f;
    }

    if (!finished) {
        const bool backwards = pingPong && (slot.runsDone & 1) != 0;
        WriteBlend(slot, Evaluate(slot.ease, backwards ? 1.0f - progress : progress));
        return;
    }

    WriteEnd(slot, pingPong && slot.loops % 2 == 0);
    if (!stillOurs()) return;
    if (slot.token.expired()) {
        Kill(index);
        return;
    }
    // Taken out before the slot ends, so that IsTweening no longer sees this tween and a
    // tween chained from the callback can use the same id.
    std::function<void()> done = std::move(slot.onComplete);
    slot.onComplete = nullptr;
    Kill(index);
    if (done) done();
}

void TweenRunner::Cancel(int id) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        const TweenSlot& slot = slots_[i];
        if (slot.alive && slot.hasId && slot.id == id) Kill(i);
    }
    if (!advancing_) DropStaleOrder();
}

bool TweenRunner::IsTweening(int id) const {
    for (const auto& slot : slots_) {
        if (slot.alive && slot.hasId && slot.id == id) return true;
    }
    return false;
}

detail::TweenSlot* TweenRunner::Find(std::uint32_t index, std::uint32_t generation) {
    if (index >= slots_.size()) return nullptr;
    TweenSlot* slot = &slots_[index];
    return (slot->alive && slot->generation == generation) ? slot : nullptr;
}

const detail::TweenSlot* TweenRunner::Find(std::uint32_t index, std::uint32_t generation) const {
    return const_cast<TweenRunner*>(this)->Find(index, generation);
}

std::uint32_t TweenRunner::Acquire(AliveToken target, float duration) {
    std::uint32_t index;
    if (!free_.empty()) {
        // The lowest free slot first, so live tweens gather at the front and an idle end of
        // the table can be trimmed.
        std::pop_heap(free_.begin(), free_.end(), std::greater<>());
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        slots_.back().generation = generationFloor_;
    }
    TweenSlot& slot = slots_[index];
    slot.token = std::move(target);
    slot.onComplete = nullptr;
    slot.duration = duration > 0.0f ? duration : 0.0f;
    slot.delay = 0.0f;
    slot.elapsed = 0.0f;
    slot.loops = 1;
    slot.runsDone = 0;
    slot.id = 0;
    slot.loopType = LoopType::Restart;
    slot.ease = Ease::Linear;
    slot.hasId = false;
    slot.started = false;
    slot.alive = true;
    ++alive_;
    order_.push_back({index, slot.generation});
    return index;
}

TweenHandle TweenRunner::HandleFor(std::uint32_t index) {
    return TweenHandle(this, index, slots_[index].generation);
}

void TweenRunner::Kill(std::uint32_t index) {
    TweenSlot& slot = slots_[index];
    slot.alive = false;
    ++slot.generation;
    --alive_;
    if (advancing_) {
        dying_.push_back(index);
    } else {
        Release(index);
    }
}

void TweenRunner::Release(std::uint32_t index) {
    TweenSlot& slot = slots_[index];
    // Captured state is destroyed only after the slot is back in the free list, so a
    // destructor that reaches into the runner finds it consistent.
    auto access = std::move(slot.access);
    auto done = std::move(slot.onComplete);
    slot.access.emplace<std::monostate>();
    slot.onComplete = nullptr;
    slot.token.reset();
    free_.push_back(index);
    std::push_heap(free_.begin(), free_.end(), std::greater<>());
}

void TweenRunner::CancelSlot(std::uint32_t index, std::uint32_t generation) {
    if (Find(index, generation) == nullptr) return;
    Kill(index);
    if (!advancing_) DropStaleOrder();
}

void TweenRunner::DropStaleOrder() {
    std::erase_if(order_, [this](const OrderEntry& entry) {
        const TweenSlot& slot = slots_[entry.index];
        return !slot.alive || slot.generation != entry.generation;
    });
}

}  // namespace sl
