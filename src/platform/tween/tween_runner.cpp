// TweenRunner: slot table, per-frame stepping, loops, completion and cancelling.
// Options on a single tween are set through TweenHandle (tween_handle.cpp).
#include "platform/tween/tween_runner.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/tween/tween_slot.h"

namespace sl {

namespace {

using detail::Accessors;
using detail::CustomAccess;
using detail::PopupCourse;
using detail::PopupMember;
using detail::PopupState;
using detail::PulseGroup;
using detail::PulseRun;
using detail::PulseState;
using detail::SlotKind;
using detail::TweenSlot;
using detail::WriteKind;

using sl::Blend;  // the float blend, which the Vec3 one below would hide

// Every kind is blended per component as a Vec3; the unused components of a float or a Vec2
// are never read back.
Vec3 Blend(Vec3 a, Vec3 b, float e) {
    return {Blend(a.x, b.x, e), Blend(a.y, b.y, e), Blend(a.z, b.z, e)};
}

Vec3 FromVec2(Vec2 v) {
    return {v.x, v.y, 0.0f};
}

bool SameBits(Vec3 a, Vec3 b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

WriteKind WriteOf(TweenProperty property) {
    switch (property) {
        case TweenProperty::LocalScale:
            return WriteKind::LocalScale;
        case TweenProperty::Position:
            return WriteKind::Position;
        case TweenProperty::LocalPosition:
            return WriteKind::LocalPosition;
    }
    return WriteKind::None;
}

// A free entry of `table` (the last one given back) or a new one at its end; entries never
// move, so an index stays good while the table grows.
template <class Table>
std::uint32_t TakeEntry(Table& table, std::vector<std::uint32_t>& free) {
    if (!free.empty()) {
        const std::uint32_t entry = free.back();
        free.pop_back();
        return entry;
    }
    const auto entry = static_cast<std::uint32_t>(table.size());
    table.emplace_back();
    return entry;
}

}  // namespace

namespace {
std::atomic<std::uint64_t> runnersMade{0};
}  // namespace

TweenRunner::TweenRunner() : serial_(++runnersMade) {}

TweenRunner::~TweenRunner() {
    // A transform that outlives the runner keeps the scale and the position it shows now.
    for (std::size_t i = 0; i < popups_.size(); ++i) {
        PopupState& m = popups_[i];
        if (m.live && (m.shared || m.following) && !m.token.expired()) LetGo(m, courses_[m.course]);
    }
    for (const std::uint32_t index : endedCourses_) {
        PopupCourse& c = courses_[index];
        for (const PopupMember& member : c.members) {
            PopupState& m = popups_[member.index];
            if ((m.shared || m.following) && !m.token.expired()) LetGo(m, c);
        }
    }
}

TweenHandle TweenRunner::To(AliveToken target, std::function<float()> get,
                            std::function<void(float)> set, float to, float duration) {
    return HandleFor(AcquireCustom(std::move(target), duration,
                                   CustomAccess<float>{std::move(get), std::move(set)},
                                   WriteKind::CustomFloat, {to, 0.0f, 0.0f}));
}

TweenHandle TweenRunner::To(AliveToken target, std::function<Vec2()> get,
                            std::function<void(Vec2)> set, Vec2 to, float duration) {
    return HandleFor(AcquireCustom(std::move(target), duration,
                                   CustomAccess<Vec2>{std::move(get), std::move(set)},
                                   WriteKind::CustomVec2, FromVec2(to)));
}

TweenHandle TweenRunner::To(AliveToken target, std::function<Vec3()> get,
                            std::function<void(Vec3)> set, Vec3 to, float duration) {
    return HandleFor(AcquireCustom(std::move(target), duration,
                                   CustomAccess<Vec3>{std::move(get), std::move(set)},
                                   WriteKind::CustomVec3, to));
}

TweenHandle TweenRunner::To(AliveToken target, Transform& transform, TweenProperty property,
                            Vec3 to, float duration) {
    const std::uint32_t index = Acquire(std::move(target), duration);
    TweenSlot& slot = slots_[index];
    slot.target = &transform;
    slot.write = WriteOf(property);
    slot.end = to;
    return HandleFor(index);
}

TweenHandle TweenRunner::To(AliveToken target, float* value, float to, float duration) {
    const std::uint32_t index = Acquire(std::move(target), duration);
    TweenSlot& slot = slots_[index];
    slot.target = value;
    slot.write = WriteKind::FloatField;
    slot.end = {to, 0.0f, 0.0f};
    return HandleFor(index);
}

TweenHandle TweenRunner::To(AliveToken target, Vec2* value, Vec2 to, float duration) {
    const std::uint32_t index = Acquire(std::move(target), duration);
    TweenSlot& slot = slots_[index];
    slot.target = value;
    slot.write = WriteKind::Vec2Field;
    slot.end = FromVec2(to);
    return HandleFor(index);
}

TweenHandle TweenRunner::To(AliveToken target, Vec3* value, Vec3 to, float duration) {
    const std::uint32_t index = Acquire(std::move(target), duration);
    TweenSlot& slot = slots_[index];
    slot.target = value;
    slot.write = WriteKind::Vec3Field;
    slot.end = to;
    return HandleFor(index);
}

TweenHandle TweenRunner::Pulse(AliveToken target, Transform& transform, TweenProperty property,
                               Vec3 to, const PulseShape& shape) {
    return HandleFor(AcquirePulse(std::move(target), &transform, WriteOf(property), to, shape));
}

TweenHandle TweenRunner::Pulse(AliveToken target, Vec3* value, Vec3 to, const PulseShape& shape) {
    return HandleFor(AcquirePulse(std::move(target), value, WriteKind::Vec3Field, to, shape));
}

bool TweenRunner::AddToPulse(const TweenHandle& pulse, Vec3 to) {
    if (pulse.runner_ != this) return false;
    TweenSlot* slot = Find(pulse.index_, pulse.generation_);
    if (slot == nullptr || slot->kind != SlotKind::Pulse) return false;
    AddBeat(pulses_[slot->extra], to);
    return true;
}

void TweenRunner::AddBeat(PulseState& state, Vec3 to) {
    // Made during an Advance or between two, a leg first moves on the next Advance.
    const std::uint32_t startsAt = advances_ + 1;
    if (!state.pending.empty()) {
        PulseRun& last = state.pending.back();
        if (!last.back && last.startsAt == startsAt && last.end == to) {
            ++last.count;
            return;
        }
    }
    state.pending.emplace_back().Set(to, 1, startsAt, false);
}

PulseState* TweenRunner::PulseStateOf(const TweenHandle& pulse) {
    if (pulse.runner_ != this) return nullptr;
    TweenSlot* slot = Find(pulse.index_, pulse.generation_);
    if (slot == nullptr || slot->kind != SlotKind::Pulse) return nullptr;
    return &pulses_[slot->extra];
}

TweenHandle TweenRunner::Popup(AliveToken target, Transform& transform, RisingPoint* position,
                               Vec2 riseTo, const PopupShape& shape) {
    // Nearly every pop-up of a game is made from the same shape as the one before.
    const std::uint16_t shapeIndex =
        lastPopupShape_ < popupShapes_.size() && shape == lastShapeAsGiven_ ? lastPopupShape_
                                                                            : ShapeIndex(shape);
    // Made during an Advance or between two, a pop-up first moves on the next Advance.
    const std::uint32_t startsAt = advances_ + 1;
    std::uint32_t courseIndex = joinable_;
    if (courseIndex == kNoCourse || !courses_[courseIndex].live || courses_[courseIndex].started ||
        courses_[courseIndex].startsAt != startsAt || courses_[courseIndex].shape != shapeIndex) {
        courseIndex = TakeEntry(courses_, freeCourses_);
        PopupCourse& c = courses_[courseIndex];
        c.scale.released = 0;
        c.rise = {};
        c.clock = 0.0f;
        c.shrinkElapsed = 0.0f;
        c.holdLeft = popupShapes_[shapeIndex].hold;
        c.liveMembers = 0;
        c.sharers = 0;
        c.followers = 0;
        c.startsAt = startsAt;
        c.shape = shapeIndex;
        c.live = true;
        c.started = false;
        c.growing = true;
        c.rising = true;
        c.ownScales = false;
        c.ownRises = false;
        c.shrink = PopupCourse::Shrink::Unmade;
        c.members.clear();
        c.own.clear();
        order_.push_back({courseIndex | kPopupEntry, c.generation});
    }
    std::uint32_t entry;
    if (freePopupsHead_ < freePopups_.size()) {
        // The record freed longest ago: pop-ups of one shape end in the order they were made,
        // so records are handed out, and walked each frame, in the order they lie in memory.
        entry = freePopups_[freePopupsHead_++];
        if (freePopupsHead_ == freePopups_.size()) {
            freePopups_.clear();
            freePopupsHead_ = 0;
        } else if (freePopupsHead_ >= 64 && freePopupsHead_ * 2 >= freePopups_.size()) {
            freePopups_.erase(freePopups_.begin(),
                              freePopups_.begin() + static_cast<std::ptrdiff_t>(freePopupsHead_));
            freePopupsHead_ = 0;
        }
        // The next label's record, freed a whole course ago, is asked for now: labels come a
        // contact apart, which is time enough for it to arrive.
        if (freePopupsHead_ < freePopups_.size()) {
            const std::uint32_t next = freePopups_[freePopupsHead_];
            const char* done = reinterpret_cast<const char*>(&popupCallbacks_[next]);
            __builtin_prefetch(&popups_[next], 1);
            __builtin_prefetch(done, 1);
            __builtin_prefetch(done + sizeof(TweenCallback) - 1, 1);
        }
    } else {
        entry = static_cast<std::uint32_t>(popups_.size());
        popups_.emplace_back();
        popupCallbacks_.emplace_back();
    }
    // The handle names the record itself, which holds all a pop-up has apart from its course: it
    // takes no slot.
    ++livePopups_;
    PopupState& m = popups_[entry];
    // Any list that named the record's last pop-up no longer matches it.
    ++m.generation;
    m.token = std::move(target);
    m.transform = &transform;
    m.position = position;
    m.riseEnd = riseTo;
    m.id = 0;
    m.hasId = false;
    m.course = courseIndex;
    m.live = true;
    m.shared = false;
    m.following = false;
    PopupCourse& c = courses_[courseIndex];
    c.members.push_back({entry, m.generation});
    ++c.liveMembers;
    joinable_ = courseIndex;
    return TweenHandle(this, entry | kPopupHandle, m.generation);
}

std::uint16_t TweenRunner::ShapeIndex(const PopupShape& shape) {
    lastShapeAsGiven_ = shape;
    // Clamped as a tween's duration and delay are.
    const auto seconds = [](float s) { return s > 0.0f ? s : 0.0f; };
    PopupShape clamped = shape;
    clamped.growDuration = seconds(shape.growDuration);
    clamped.riseDuration = seconds(shape.riseDuration);
    clamped.hold = seconds(shape.hold);
    clamped.shrinkDuration = seconds(shape.shrinkDuration);
    std::size_t i = 0;
    while (i < popupShapes_.size() && !(popupShapes_[i] == clamped))
        ++i;
    if (i == popupShapes_.size()) {
        assert(i < 0xffffu && "more pop-up shapes than a game could mean");
        popupShapes_.push_back(clamped);
    }
    lastPopupShape_ = static_cast<std::uint16_t>(i);
    return lastPopupShape_;
}

Vec3 TweenRunner::Read(const TweenSlot& slot) const {
    switch (slot.write) {
        case WriteKind::None:
            break;
        case WriteKind::LocalScale:
            return static_cast<const Transform*>(slot.target)->localScale();
        case WriteKind::Position:
            return static_cast<const Transform*>(slot.target)->position();
        case WriteKind::LocalPosition:
            return static_cast<const Transform*>(slot.target)->localPosition();
        case WriteKind::FloatField:
            return {*static_cast<const float*>(slot.target), 0.0f, 0.0f};
        case WriteKind::Vec2Field:
            return FromVec2(*static_cast<const Vec2*>(slot.target));
        case WriteKind::Vec3Field:
            return *static_cast<const Vec3*>(slot.target);
        case WriteKind::CustomFloat:
            return {static_cast<const CustomAccess<float>*>(slot.target)->get(), 0.0f, 0.0f};
        case WriteKind::CustomVec2:
            return FromVec2(static_cast<const CustomAccess<Vec2>*>(slot.target)->get());
        case WriteKind::CustomVec3:
            return static_cast<const CustomAccess<Vec3>*>(slot.target)->get();
    }
    return {};
}

void TweenRunner::Write(TweenSlot& slot, Vec3 value) {
    switch (slot.write) {
        case WriteKind::None:
            break;
        case WriteKind::LocalScale:
            static_cast<Transform*>(slot.target)->SetLocalScale(value);
            break;
        case WriteKind::Position:
            static_cast<Transform*>(slot.target)->SetPosition(value);
            break;
        case WriteKind::LocalPosition:
            static_cast<Transform*>(slot.target)->SetLocalPosition(value);
            break;
        case WriteKind::FloatField:
            *static_cast<float*>(slot.target) = value.x;
            break;
        case WriteKind::Vec2Field:
            *static_cast<Vec2*>(slot.target) = {value.x, value.y};
            break;
        case WriteKind::Vec3Field:
            *static_cast<Vec3*>(slot.target) = value;
            break;
        // The accessors sit in a deque that only grows during Advance, so the setter keeps
        // its address while it runs, even if it makes tweens or cancels its own; they are
        // given back only after the pass.
        case WriteKind::CustomFloat:
            static_cast<const CustomAccess<float>*>(slot.target)->set(value.x);
            break;
        case WriteKind::CustomVec2:
            static_cast<const CustomAccess<Vec2>*>(slot.target)->set({value.x, value.y});
            break;
        case WriteKind::CustomVec3:
            static_cast<const CustomAccess<Vec3>*>(slot.target)->set(value);
            break;
    }
}

// Forced inline, as are the token's and the transform's helpers they use: the optimizer takes a
// function that only asks for memory and returns nothing for one without effects, and drops
// the call, which the profile showed it doing.
[[gnu::always_inline]] inline void TweenRunner::PrefetchRecord(const OrderEntry& entry) const {
    if ((entry.index & kPopupEntry) != 0) {
        __builtin_prefetch(&courses_[entry.index & ~kPopupEntry]);
        return;
    }
    const void* record = &slots_[entry.index];
    __builtin_prefetch(record);
    __builtin_prefetch(static_cast<const char*>(record) + sizeof(TweenSlot) - 1);
}

[[gnu::always_inline]] inline void TweenRunner::PrefetchTargets(const OrderEntry& entry,
                                                                float dt) const {
    // The entry may be stale or its target gone: this only reads the record, which stays put,
    // and asking for memory that is not touched after all does no harm.
    if ((entry.index & kPopupEntry) != 0) {
        const PopupCourse& c = courses_[entry.index & ~kPopupEntry];
        if (c.live && ((c.rising && c.ownRises) || c.ownScales || c.scale.released != 0 ||
                       c.rise.released != 0))
            __builtin_prefetch(c.members.data());
        (void)dt;
        return;
    }
    const TweenSlot& slot = slots_[entry.index];
    if (!slot.alive) return;
    slot.token.Prefetch();
    if (slot.target != nullptr) __builtin_prefetch(slot.target, 1);
    if (slot.kind == SlotKind::Pulse) {
        // A brick's stretch reads the three lines of its record that hold its runs, its legs
        // and its groups.
        const char* state = reinterpret_cast<const char*>(&pulses_[slot.extra]);
        __builtin_prefetch(state, 1);
        __builtin_prefetch(state + 64, 1);
        __builtin_prefetch(state + 128, 1);
    }
}

void TweenRunner::Advance(float scaledDt) {
    assert(!advancing_ && "Advance must not be called from a tween's getter, setter or callback");
    if (advancing_) return;
    const float dt = (scaledDt > 0.0f && std::isfinite(scaledDt)) ? scaledDt : 0.0f;

    advancing_ = true;
    ++advances_;
    // Courses that ended in an earlier pass: what their members showed at the end has been read,
    // or settled by whatever wrote it or removed them, since.
    for (const std::uint32_t course : endedCourses_)
        LetGoOfEnded(course);
    endedCourses_.clear();
    joinable_ = kNoCourse;  // a pop-up made from here on starts a pass later than the courses made
    // Tweens created from here on are appended past `count`, which is what keeps them still
    // until the next Advance; entries are read by index because callbacks may grow the list.
    // The list is compacted in the same pass: an entry still live after its step moves down
    // to `kept`, which never passes `k`, so creation order holds.
    const std::size_t count = order_.size();
    std::size_t kept = 0;
    for (std::size_t k = 0; k < count; ++k) {
        // A label's record, its target's counter and its transform lie apart from each other
        // and from the next label's: each is asked for some entries ahead, the record first and
        // what it points at once it has come, so that the misses overlap instead of queueing.
        if (k + kRecordAhead < count) PrefetchRecord(order_[k + kRecordAhead]);
        if (k + kTargetAhead < count) PrefetchTargets(order_[k + kTargetAhead], dt);
        const OrderEntry entry = order_[k];
        if ((entry.index & kPopupEntry) != 0) {
            const std::uint32_t course = entry.index & ~kPopupEntry;
            PopupCourse& c = courses_[course];
            if (!c.live || c.generation != entry.generation) continue;
            // A course that moved to the end of the order has its new entry there already.
            const bool moved = StepCourse(course, dt);
            if (!moved && c.live && c.generation == entry.generation) order_[kept++] = entry;
            continue;
        }
        TweenSlot& slot = slots_[entry.index];
        if (!slot.alive || slot.generation != entry.generation) continue;
        if (slot.token.expired()) {
            Kill(entry.index);
            continue;
        }
        if (dt > 0.0f) {
            if (slot.kind == SlotKind::Pulse) {
                StepPulse(entry.index, dt);
            } else {
                Step(entry.index, dt);
            }
        }
        // A tween ended later in the pass leaves a stale entry, skipped next time.
        if (slot.alive && slot.generation == entry.generation) order_[kept++] = entry;
    }
    // Entries made during the pass follow the kept ones.
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(kept),
                 order_.begin() + static_cast<std::ptrdiff_t>(count));
    advancing_ = false;

    // Tweens that ended during the pass kept their functions until now because one of them
    // may have been the very function running when it was cancelled.
    for (std::size_t k = 0; k < dying_.size(); ++k)
        Release(dying_[k]);
    dying_.clear();
    for (const std::uint32_t entry : dyingPopups_)
        ReleasePopup(entry);
    dyingPopups_.clear();
    freeCourses_.insert(freeCourses_.end(), dyingCourses_.begin(), dyingCourses_.end());
    dyingCourses_.clear();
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
    // A tween that lives on near the end (a pulse kept going by a stream of hits) holds the
    // table at its size; the cut is made only when it frees an eighth of the table, since
    // the walks over the order and the free list cost the same for any cut.
    const std::size_t before = slots_.size();
    std::size_t size = before;
    while (size > keep && !slots_[size - 1].alive)
        --size;
    if ((before - size) * 8 < before) return;
    DropStaleOrder();  // no entry may point past the end afterwards
    for (std::size_t k = before; k > size; --k) {
        // No handle to this slot can outlive it unnoticed: a slot made later at this index
        // starts past every generation it has had.
        generationFloor_ = std::max(generationFloor_, slots_[k - 1].generation);
        slots_.pop_back();
        callbacks_.pop_back();
    }
    free_.TrimFrom(size);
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
        slot.start = Read(slot);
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
        Write(slot, Blend(slot.start, slot.end,
                          Evaluate(slot.ease, backwards ? 1.0f - progress : progress)));
        return;
    }

    // The last write goes through the stored ends rather than a blend at 1, so the value
    // lands on its target bit for bit.
    Write(slot, pingPong && slot.loops % 2 == 0 ? slot.start : slot.end);
    if (!stillOurs()) return;
    if (slot.token.expired()) {
        Kill(index);
        return;
    }
    // Taken out before the slot ends, so that IsTweening no longer sees this tween and a
    // tween chained from the callback can use the same id.
    TweenCallback done = std::move(callbacks_[index]);
    Kill(index);
    if (done) done();
}

void TweenRunner::StepPulse(std::uint32_t index, float dt) {
    TweenSlot& slot = slots_[index];
    PulseState& state = pulses_[slot.extra];
    const float duration = slot.duration;
    // Where a write reads back unchanged, the legs in between need not be written at all:
    // only the frame's last write can be seen.
    const bool roundTrips = slot.write != WriteKind::Position;
    std::uint32_t backLegs = 0;  // started by out legs that end in this pass

    // Older out legs are always overwritten by a newer leg; only when they end matters. Legs of
    // one duration end in the order they started, so the ones that end now are at the front.
    std::size_t ended = 0;
    for (std::size_t g = 0; g < state.groups.size(); ++g) {
        PulseGroup& group = state.groups[g];
        group.elapsed += dt;
        if (group.elapsed >= duration) {
            backLegs += group.count;
            ++ended;
        }
    }
    if (ended > 0) state.groups.erase_front(ended);

    Vec3 value{};
    bool written = false;
    if (state.newestLive) {
        state.newestElapsed += dt;
        if (state.newestElapsed >= duration) {
            value = state.newestEnd;
            state.newestLive = false;
        } else {
            const Ease ease = state.newestBack ? state.backEase : state.outEase;
            value = Blend(state.newestStart, state.newestEnd,
                          Evaluate(ease, state.newestElapsed / duration));
        }
        Write(slot, value);
        written = true;
    }

    // Legs made since the last pass, in the order they were made: each starts from what the
    // one before it has just written, and the last becomes the newest.
    const std::uint32_t now = advances_;
    const bool finished = dt >= duration;
    std::size_t started = 0;
    std::uint32_t outLegs = 0;
    const bool starting = !state.pending.empty() && state.pending.front().startsAt <= now;
    Vec3 current = !starting ? value : (written && roundTrips ? value : Read(slot));
    bool dirty = false;
    for (; starting && started < state.pending.size(); ++started) {
        const PulseRun& run = state.pending[started];
        if (run.startsAt > now) break;
        const float e =
            finished ? 1.0f : Evaluate(run.back ? state.backEase : state.outEase, dt / duration);
        Vec3 start = current;
        for (std::uint32_t k = 0; k < run.count; ++k) {
            start = current;
            const Vec3 next = finished ? run.end : Blend(current, run.end, e);
            if (roundTrips) {
                dirty = true;
                // Once a leg leaves the value as it found it, so will every like leg after it.
                if (next == current) break;
                current = next;
            } else {
                Write(slot, next);
                current = Read(slot);
            }
        }
        if (!run.back) {
            if (finished) {
                backLegs += run.count;
            } else {
                outLegs += run.count;
            }
        }
        state.newestStart = start;
        state.newestEnd = run.end;
        state.newestElapsed = dt;
        state.newestBack = run.back;
        state.newestLive = !finished;
    }
    if (started > 0) {
        state.pending.erase_front(started);
        if (outLegs > 0) state.groups.push_back({dt, outLegs});
        if (dirty) Write(slot, current);
    }

    if (backLegs > 0) {
        // Made during this pass, so they first move on the next.
        const std::uint32_t startsAt = now + 1;
        if (!state.pending.empty() && state.pending.back().back &&
            state.pending.back().startsAt == startsAt) {
            state.pending.back().count += backLegs;
        } else {
            state.pending.emplace_back().Set(state.back, backLegs, startsAt, true);
        }
    }
    if (state.idle()) Kill(index);
}

bool TweenRunner::StepCourse(std::uint32_t index, float dt) {
    // Each leg does what a plain tween of one run does, in the same float operations, so the
    // values match bit for bit; the course works each out once, and members are written only
    // where they differ. No write runs code of the caller's, so until the callbacks nothing in
    // here can end a member or its target part way.
    PopupCourse& c = courses_[index];
    // Members that let go of the shared scale or rise, and members written on their own, are
    // looked at before anything moves, as a lone pop-up whose target died ends untouched. A
    // target's removal lets go of both, so no other pass needs to look at the members.
    if (c.scale.released != 0 || c.rise.released != 0 || c.ownScales || (c.ownRises && c.rising))
        CheckMembers(c);
    if (!c.live || dt <= 0.0f) return false;
    const PopupShape& shape = popupShapes_[c.shape];

    if (c.growing || c.rising) {
        if (!c.started) {
            StartCourse(c);
            if (!c.live) return false;
        }
        c.clock += dt;
        if (c.growing) {
            if (shape.growDuration > 0.0f && c.clock < shape.growDuration) {
                const float e =
                    PopupCurve(growCurve_, c.shape, shape.growEase, c.clock, shape.growDuration);
                c.scale.value = Blend(c.growStart, shape.grown, e);
                if (c.ownScales) WriteOwnScales(c, false, shape.grown, e, false);
            } else {
                c.scale.value = shape.grown;
                if (c.ownScales) WriteOwnScales(c, false, shape.grown, 1.0f, true);
                c.growing = false;
                if (c.shrink == PopupCourse::Shrink::Done) {
                    EndCourse(index);
                    return false;
                }
            }
        }
        if (c.rising) {
            const bool risen = !(shape.riseDuration > 0.0f && c.clock < shape.riseDuration);
            const float e = risen ? 1.0f
                                  : PopupCurve(riseCurve_, c.shape, shape.riseEase, c.clock,
                                               shape.riseDuration);
            // The members that follow read their positions from here.
            c.rise.factor = e;
            c.rise.risen = risen;
            if (c.ownRises) WriteOwnRises(c, e, risen);
            if (risen && c.live) {
                c.rising = false;
                // The rise's completion is where the shrink would be made: at the end of the
                // order, first moving on the next pass.
                c.shrink = PopupCourse::Shrink::Waiting;
                order_.push_back({index | kPopupEntry, c.generation});
                joinable_ = kNoCourse;
                return true;
            }
            if (!c.live) return false;
        }
    }

    if (c.shrink != PopupCourse::Shrink::Waiting && c.shrink != PopupCourse::Shrink::Running)
        return false;
    float time = dt;
    if (c.shrink == PopupCourse::Shrink::Waiting) {
        if (c.holdLeft > time) {
            c.holdLeft -= time;
            return false;
        }
        time -= c.holdLeft;
        c.holdLeft = 0.0f;
        c.shrink = PopupCourse::Shrink::Running;
        c.shrinkStart = c.scale.value;
        if (c.ownScales) {
            for (std::size_t k = 0; k < c.members.size(); ++k) {
                const PopupMember member = c.members[k];
                PopupState& m = popups_[member.index];
                if (m.live && m.generation == member.generation && !m.shared)
                    OwnStarts(c, k).shrink = m.transform->localScale();
            }
        }
    }
    if (shape.shrinkDuration > 0.0f) {
        c.shrinkElapsed += time;
        if (c.shrinkElapsed < shape.shrinkDuration) {
            const float e = PopupCurve(shrinkCurve_, c.shape, shape.shrinkEase, c.shrinkElapsed,
                                       shape.shrinkDuration);
            c.scale.value = Blend(c.shrinkStart, shape.shrunk, e);
            if (c.ownScales) WriteOwnScales(c, true, shape.shrunk, e, false);
            return false;
        }
    }
    c.scale.value = shape.shrunk;
    if (c.ownScales) WriteOwnScales(c, true, shape.shrunk, 1.0f, true);
    c.shrink = PopupCourse::Shrink::Done;
    CompleteCourse(index);
    return false;
}

void TweenRunner::PrefetchMembers(const PopupCourse& c, std::size_t k, Walk walk) const {
    const std::size_t n = c.members.size();
    if (k + 8 < n) {
        const PopupState& ahead = popups_[c.members[k + 8].index];
        ahead.token.Prefetch();
        if (ahead.live) {
            if (walk == Walk::Starting) {
                ahead.transform->PrefetchScaleWrite();
                ahead.transform->PrefetchDrivers();
            }
            if (walk != Walk::Ending) __builtin_prefetch(ahead.position, 1);
            if (walk != Walk::Starting) {
                const char* done =
                    reinterpret_cast<const char*>(&popupCallbacks_[c.members[k + 8].index]);
                __builtin_prefetch(done, 1);
                __builtin_prefetch(done + sizeof(TweenCallback) - 1, 1);
            }
        }
    }
    if (k + 16 < n) __builtin_prefetch(&popups_[c.members[k + 16].index]);
}

void TweenRunner::StartCourse(PopupCourse& c) {
    c.started = true;
    bool first = true;
    const std::size_t n = c.members.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Each member's token, transform and position are asked for some steps ahead, as they
        // lie apart: the only visit of its label until the course ends.
        PrefetchMembers(c, k, Walk::Starting);
        const PopupMember member = c.members[k];
        PopupState& m = popups_[member.index];
        if (!m.live || m.generation != member.generation) continue;
        if (m.token.expired()) {
            KillPopup(member.index);
            continue;
        }
        m.riseStart = m.position->value();
        m.transform->FollowRise(*m.position, c.rise, m.riseEnd);
        m.following = true;
        ++c.followers;
        const Vec3 start = m.transform->localScale();
        if (first) {
            c.growStart = start;
            first = false;
        }
        // Bit for bit, so that the shared blend is the member's own.
        m.shared = SameBits(start, c.growStart) && m.transform->ShareScale(c.scale);
        if (m.shared) ++c.sharers;
        if (!m.shared) {
            OwnStarts(c, k).grow = start;
            c.ownScales = true;
        }
    }
    // Counted only from here on: sharing is no release, nor is a point leaving another course.
    c.scale.released = 0;
    c.rise.released = 0;
}

void TweenRunner::CheckMembers(PopupCourse& c) {
    c.scale.released = 0;
    c.rise.released = 0;
    bool own = false;
    bool ownRises = false;
    for (std::size_t k = 0; k < c.members.size(); ++k) {
        const PopupMember member = c.members[k];
        PopupState& m = popups_[member.index];
        if (!m.live || m.generation != member.generation) continue;
        if (m.token.expired()) {
            KillPopup(member.index);
            continue;
        }
        if (m.shared && m.transform->sharedScale() != &c.scale) {
            // From here on written as a lone pop-up would write it, from the starts it had.
            m.shared = false;
            --c.sharers;
            OwnStarts(c, k) = {c.growStart, c.shrinkStart};
        }
        // From here on written as a lone pop-up's rise would write it, while the rise lasts.
        if (m.following && m.position->rise() != &c.rise) {
            m.following = false;
            --c.followers;
        }
        own = own || !m.shared;
        ownRises = ownRises || !m.following;
    }
    c.ownScales = own;
    c.ownRises = ownRises;
}

detail::OwnScaleStarts& TweenRunner::OwnStarts(PopupCourse& c, std::size_t member) {
    if (c.own.size() < c.members.size()) c.own.resize(c.members.size());
    return c.own[member];
}

void TweenRunner::WriteOwnScales(PopupCourse& c, bool shrinking, Vec3 end, float factor,
                                 bool finished) {
    for (std::size_t k = 0; k < c.members.size(); ++k) {
        const PopupMember member = c.members[k];
        PopupState& m = popups_[member.index];
        if (!m.live || m.generation != member.generation || m.shared) continue;
        // The last write is the leg's end itself, as a plain tween's is.
        const detail::OwnScaleStarts& starts = c.own[k];
        m.transform->SetLocalScale(
            finished ? end : Blend(shrinking ? starts.shrink : starts.grow, end, factor));
    }
}

void TweenRunner::WriteOwnRises(PopupCourse& c, float factor, bool risen) {
    for (const PopupMember& member : c.members) {
        PopupState& m = popups_[member.index];
        if (!m.live || m.generation != member.generation || m.following) continue;
        // The last write is the rise's end itself, as a plain tween's is.
        if (risen) {
            m.position->Set(m.riseEnd);
        } else {
            const Vec3 v = Blend(FromVec2(m.riseStart), FromVec2(m.riseEnd), factor);
            m.position->Set({v.x, v.y});
        }
    }
}

void TweenRunner::LetGo(PopupState& m, PopupCourse& c) {
    if (m.shared && m.transform->sharedScale() == &c.scale) m.transform->KeepScale();
    if (m.following && m.position->rise() == &c.rise) m.position->Keep();
    Forget(m, c);
}

void TweenRunner::Forget(PopupState& m, PopupCourse& c) {
    if (m.shared) --c.sharers;
    if (m.following) --c.followers;
    m.shared = false;
    m.following = false;
}

void TweenRunner::SettleMembers(PopupCourse& c) {
    for (const PopupMember& member : c.members) {
        PopupState& m = popups_[member.index];
        if (!m.live || m.generation != member.generation) continue;
        if (m.token.expired()) {
            KillPopup(member.index);
            continue;
        }
        LetGo(m, c);
    }
}

detail::PopupState* TweenRunner::EndingMember(const PopupMember& member) {
    PopupState& m = popups_[member.index];
    if (!m.live || m.generation != member.generation) return nullptr;
    // A member whose target went before its end ends quietly, without its callback.
    if (m.token.expired()) {
        KillPopup(member.index);
        return nullptr;
    }
    return &m;
}

void TweenRunner::CompleteCourse(std::uint32_t index) {
    PopupCourse& c = courses_[index];
    const std::size_t n = c.members.size();
    if (c.growing) {
        // A grow that outlasts the rest keeps the members, showing the course's scale, until it
        // ends too; their rise is over.
        for (std::size_t k = 0; k < n; ++k) {
            PrefetchMembers(c, k, Walk::EndingOnPositions);
            const PopupMember member = c.members[k];
            PopupState* const ending = EndingMember(member);
            if (ending == nullptr) continue;
            PopupState& m = *ending;
            // Taken out before the pop-up ends, as a plain tween's is.
            TweenCallback done = std::move(popupCallbacks_[member.index]);
            if (m.following && m.position->rise() == &c.rise) {
                m.position->Keep();
                m.following = false;
                --c.followers;
            }
            if (done) done();
        }
        return;
    }
    // The course ends, but its members go on showing its scale and following its rise, which
    // hold their last values, until the next pass lets go of those still doing so: a callback
    // mostly removes its label, and the removal settles both at the frame's end, so the end
    // itself reads nothing of the member's transform or position. Every member still counted as
    // showing or following settles once, counting a release, before then or in that pass.
    if (c.scale.released != 0 || c.rise.released != 0) {
        CheckMembers(c);
        if (!c.live) return;
    }
    const std::uint32_t sharers = c.sharers;
    const std::uint32_t followers = c.followers;
    // Held, so that a member ended by a callback part way does not hand the record out again.
    ++c.liveMembers;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < n; ++k) {
        // Each member's token, slot and callback are asked for some steps ahead, as they lie
        // apart.
        PrefetchMembers(c, k, Walk::Ending);
        const PopupMember member = c.members[k];
        PopupState* const ending = EndingMember(member);
        if (ending == nullptr) continue;
        PopupState& m = *ending;
        // Taken out before the pop-up ends, as a plain tween's is. Its record stays with the
        // course.
        TweenCallback done = std::move(popupCallbacks_[member.index]);
        --livePopups_;
        m.live = false;
        --c.liveMembers;
        c.members[kept++] = member;
        if (done) done();
    }
    c.members.resize(kept);
    c.sharers = sharers;
    c.followers = followers;
    --c.liveMembers;
    c.live = false;
    ++c.generation;
    if (joinable_ == index) joinable_ = kNoCourse;
    (kept > 0 ? endedCourses_ : dyingCourses_).push_back(index);
}

void TweenRunner::LetGoOfEnded(std::uint32_t index) {
    PopupCourse& c = courses_[index];
    // Only the members it handed over showing its scale or following its rise can count a
    // release, each once: when every one has, none is left to look at.
    if (c.scale.released != c.sharers || c.rise.released != c.followers) {
        for (const PopupMember& member : c.members) {
            PopupState& m = popups_[member.index];
            // One whose target has gone was settled by its removal.
            if ((m.shared || m.following) && !m.token.expired()) LetGo(m, c);
        }
    }
    for (const PopupMember& member : c.members)
        freePopups_.push_back(member.index);
    freeCourses_.push_back(index);
}

void TweenRunner::EndCourse(std::uint32_t index) {
    PopupCourse& c = courses_[index];
    SettleMembers(c);
    for (const PopupMember& member : c.members) {
        PopupState& m = popups_[member.index];
        if (m.live && m.generation == member.generation) KillPopup(member.index);
    }
}

float TweenRunner::PopupCurve(CurveMemo& memo, std::uint16_t shape, Ease ease, float clock,
                              float duration) {
    // A shape's ease and duration never change, so the shape and the clock name the factor.
    if (memo.clock != clock || memo.shape != shape) {
        memo.clock = clock;
        memo.shape = shape;
        memo.factor = Evaluate(ease, clock / duration);
    }
    return memo.factor;
}

void TweenRunner::Cancel(int id) {
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        const TweenSlot& slot = slots_[i];
        if (slot.alive && slot.hasId && slot.id == id) Kill(i);
    }
    if (popupIds_) {
        for (std::uint32_t i = 0; i < popups_.size(); ++i) {
            const PopupState& m = popups_[i];
            if (m.live && m.hasId && m.id == id) KillPopup(i);
        }
    }
    if (!advancing_) DropStaleOrder();
}

bool TweenRunner::IsTweening(int id) const {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const TweenSlot& slot = slots_[i];
        if (slot.alive && slot.hasId && slot.id == id) return true;
    }
    if (popupIds_) {
        for (std::size_t i = 0; i < popups_.size(); ++i) {
            const PopupState& m = popups_[i];
            if (m.live && m.hasId && m.id == id) return true;
        }
    }
    return false;
}

detail::PopupState* TweenRunner::FindPopup(std::uint32_t handle, std::uint32_t generation) {
    if ((handle & kPopupHandle) == 0) return nullptr;
    const std::uint32_t entry = handle & ~kPopupHandle;
    if (entry >= popups_.size()) return nullptr;
    PopupState* m = &popups_[entry];
    return (m->live && m->generation == generation) ? m : nullptr;
}

void TweenRunner::SetPopupId(PopupState& m, int id) {
    m.id = id;
    m.hasId = true;
    popupIds_ = true;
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
    // A tween between two pop-ups may run code of the caller's between their callbacks.
    joinable_ = kNoCourse;
    const std::uint32_t index = AcquireSlot(std::move(target), duration);
    order_.push_back({index, slots_[index].generation});
    return index;
}

std::uint32_t TweenRunner::TakeSlot() {
    std::uint32_t index;
    if (!free_.empty()) {
        // The lowest free slot first, so live tweens gather at the front and an idle end of
        // the table can be trimmed. The next one's lines are asked for now, for the next tween.
        index = free_.TakeLowest();
        if (!free_.empty()) {
            // Each entry may straddle two lines.
            const std::uint32_t next = free_.Lowest();
            const char* nextSlot = reinterpret_cast<const char*>(&slots_[next]);
            const char* nextCallback = reinterpret_cast<const char*>(&callbacks_[next]);
            __builtin_prefetch(nextSlot, 1);
            __builtin_prefetch(nextSlot + sizeof(TweenSlot) - 1, 1);
            __builtin_prefetch(nextCallback, 1);
            __builtin_prefetch(nextCallback + sizeof(TweenCallback) - 1, 1);
        }
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        callbacks_.emplace_back();
        slots_.back().generation = generationFloor_;
    }
    return index;
}

std::uint32_t TweenRunner::AcquireSlot(AliveToken target, float duration) {
    const std::uint32_t index = TakeSlot();
    TweenSlot& slot = slots_[index];
    slot.token = std::move(target);
    callbacks_[index].Reset();
    slot.target = nullptr;
    slot.start = {};
    slot.end = {};
    slot.extra = TweenSlot::kNoExtra;
    slot.write = WriteKind::None;
    slot.kind = SlotKind::Plain;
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
    return index;
}

TweenHandle TweenRunner::HandleFor(std::uint32_t index) {
    return TweenHandle(this, index, slots_[index].generation);
}

void TweenRunner::Kill(std::uint32_t index) {
    TweenSlot& slot = slots_[index];
    // An owner that kept the pulse's record sees it end with the slot.
    if (slot.kind == SlotKind::Pulse) ++pulses_[slot.extra].generation;
    slot.alive = false;
    ++slot.generation;
    --alive_;
    if (advancing_) {
        dying_.push_back(index);
    } else {
        Release(index);
    }
}

void TweenRunner::KillPopup(std::uint32_t entry) {
    PopupState& m = popups_[entry];
    PopupCourse& c = courses_[m.course];
    m.live = false;
    --livePopups_;
    // A member stopped part way keeps what it shows now; the others go on. One whose target has
    // gone was settled by its removal.
    if ((m.shared || m.following) && !m.token.expired()) LetGo(m, c);
    Forget(m, c);
    if (--c.liveMembers == 0) {
        // Its entries, wherever they still stand, no longer match the record; the record itself
        // is handed out again only once no step of it can be running.
        c.live = false;
        ++c.generation;
        if (joinable_ == m.course) joinable_ = kNoCourse;
        (advancing_ ? dyingCourses_ : freeCourses_).push_back(m.course);
    }
    if (advancing_) {
        dyingPopups_.push_back(entry);
    } else {
        ReleasePopup(entry);
    }
}

void TweenRunner::ReleasePopup(std::uint32_t entry) {
    // As a slot's: the callback goes once the record is back in the free list.
    TweenCallback done = std::move(popupCallbacks_[entry]);
    popups_[entry].token = AliveToken();
    freePopups_.push_back(entry);
}

void TweenRunner::Release(std::uint32_t index) {
    TweenSlot& slot = slots_[index];
    // Captured state is destroyed only after the slot is back in the free list, so a
    // destructor that reaches into the runner finds it consistent.
    Accessors access;
    TweenCallback done = std::move(callbacks_[index]);
    if (slot.extra != TweenSlot::kNoExtra) {
        if (slot.kind == SlotKind::Pulse) {
            // Cleared, not freed: the next pulse in this entry reuses the vectors' memory.
            PulseState& state = pulses_[slot.extra];
            state.groups.clear();
            state.pending.clear();
            state.newestLive = false;
            freePulses_.push_back(slot.extra);
        } else {
            access = std::move(accessors_[slot.extra]);
            accessors_[slot.extra].emplace<std::monostate>();
            freeAccessors_.push_back(slot.extra);
        }
        slot.extra = TweenSlot::kNoExtra;
    }
    slot.token = AliveToken();
    slot.target = nullptr;
    slot.write = WriteKind::None;
    free_.Insert(index);
}

std::uint32_t TweenRunner::AcquireCustom(AliveToken target, float duration, Accessors access,
                                         WriteKind write, Vec3 to) {
    std::uint32_t entry;
    if (!freeAccessors_.empty()) {
        entry = freeAccessors_.back();
        freeAccessors_.pop_back();
        accessors_[entry] = std::move(access);
    } else {
        entry = static_cast<std::uint32_t>(accessors_.size());
        accessors_.push_back(std::move(access));
    }
    const std::uint32_t index = Acquire(std::move(target), duration);
    TweenSlot& slot = slots_[index];
    slot.write = write;
    slot.extra = entry;
    // The entry never moves, so the slot may point at its accessors directly.
    slot.target = std::visit([](auto& stored) -> void* { return &stored; }, accessors_[entry]);
    slot.end = to;
    return index;
}

std::uint32_t TweenRunner::AcquirePulse(AliveToken target, void* where, WriteKind write, Vec3 to,
                                        const PulseShape& shape) {
    const std::uint32_t entry = TakeEntry(pulses_, freePulses_);
    PulseState& state = pulses_[entry];
    state.back = shape.back;
    state.outEase = shape.outEase;
    state.backEase = shape.backEase;
    state.newestLive = false;
    // A pulse runs no code of the caller's, so pop-ups on either side of it may share a course.
    const std::uint32_t joinable = joinable_;
    const std::uint32_t index = Acquire(std::move(target), shape.duration);
    joinable_ = joinable;
    TweenSlot& slot = slots_[index];
    slot.target = where;
    slot.write = write;
    slot.extra = entry;
    slot.kind = SlotKind::Pulse;
    state.pending.emplace_back().Set(to, 1, advances_ + 1, false);
    return index;
}

void TweenRunner::CancelSlot(std::uint32_t index, std::uint32_t generation) {
    if (Find(index, generation) != nullptr) {
        Kill(index);
    } else if (FindPopup(index, generation) != nullptr) {
        KillPopup(index & ~kPopupHandle);
    } else {
        return;
    }
    if (!advancing_) DropStaleOrder();
}

bool TweenRunner::Live(const OrderEntry& entry) const {
    if ((entry.index & kPopupEntry) != 0) {
        const PopupCourse& c = courses_[entry.index & ~kPopupEntry];
        return c.live && c.generation == entry.generation;
    }
    const TweenSlot& slot = slots_[entry.index];
    return slot.alive && slot.generation == entry.generation;
}

void TweenRunner::DropStaleOrder() {
    std::erase_if(order_, [this](const OrderEntry& entry) { return !Live(entry); });
}

}  // namespace sl
