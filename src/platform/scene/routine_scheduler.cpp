// Starting, resuming and ending timed sequences on the scene's clock.
#include "platform/scene/routine_scheduler.h"

#include <algorithm>

#include "platform/scene/game_object.h"
#include "platform/scene/idle_room.h"
#include "platform/scene/time.h"

namespace sl {

// One held sequence. `owner` is compared by address, while `ownerRef` tells whether that component
// still exists.
struct RoutineScheduler::Entry {
    RoutineId id;
    Component* owner;
    Ref<Component> ownerRef;
    GameObject* object;
    Routine routine;
    long long suspendedFrame = 0;
    bool running = false;
    bool dead = false;
};

RoutineScheduler::RoutineScheduler(const Time& clock) : clock_(clock) {}

// Defined here because destroying the vector's `unique_ptr<Entry>` needs the complete type.
RoutineScheduler::~RoutineScheduler() = default;

// May run twice for one entry. When a sequence stops itself, the first call marks it and lowers
// the object's count but leaves the frame; the second, after `running` is cleared, frees it. The
// `dead` test keeps the count from dropping twice.
void RoutineScheduler::End(Entry& e) {
    if (!e.dead) {
        e.dead = true;
        --e.object->routineCount_;
    }
    // A sequence that stops itself is still on its own frame; that frame is freed once the
    // resume returns.
    if (!e.running) e.routine.Reset();
    anyEnded_ = true;
}

// The id comes back even if the sequence finished before its first wait; stopping it then does
// nothing.
RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid() || !owner.gameObject().activeInHierarchy()) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = nextId_++;
    entry->owner = &owner;
    entry->ownerRef = &owner;
    entry->object = &owner.gameObject();
    entry->routine = std::move(routine);
    // Must precede the first resume, as the waits read this clock when they suspend.
    entry->routine.handle().promise().clock = &clock_;
    // The first steps may start further sequences and so reallocate the vector; the entry itself
    // stays put on the heap.
    Entry* e = entry.get();
    routines_.push_back(std::move(entry));
    ++e->object->routineCount_;
    RoutineId id = e->id;
    // The first steps run at once, up to the first wait.
    e->running = true;
    e->suspendedFrame = clock_.frameCount();
    e->routine.handle().resume();
    e->running = false;
    if (e->routine.done() || e->dead) End(*e);
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : routines_) {
        if (e->id == id && !e->dead) End(*e);
    }
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    for (auto& e : routines_) {
        if (e->owner == &owner && !e->dead) End(*e);
    }
}

void RoutineScheduler::KillAllOf(GameObject& object) {
    // The per-object count spares a walk of the list for objects without sequences.
    if (object.routineCount_ == 0) return;
    for (auto& e : routines_) {
        if (e->object == &object && !e->dead) End(*e);
    }
    anyEnded_ = true;
}

void RoutineScheduler::Run() {
    const double now = clock_.timeExact();
    const long long frame = clock_.frameCount();
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry* e = routines_[i].get();
        if (e->dead) continue;
        if (!e->ownerRef || !e->object->activeInHierarchy()) {
            End(*e);
            continue;
        }
        // A frame number above 0 takes precedence over the time. A zero-second wait begun in frame
        // 10 resumes in frame 11.
        auto& p = e->routine.handle().promise();
        // Never resumed in the frame that suspended it; then when its wait has ended.
        bool ready =
            frame > e->suspendedFrame &&
            (p.resumeAtFrame > 0 ? frame >= p.resumeAtFrame : WaitIsOver(now, p.resumeAtTime));
        if (!ready) continue;
        e->running = true;
        e->suspendedFrame = frame;
        e->routine.handle().resume();
        e->running = false;
        if (e->dead || e->routine.done()) End(*e);
    }
    // Erased only after the loop, whose indexes must not shift.
    DropEnded();
}

void RoutineScheduler::DropEnded() {
    if (!anyEnded_) return;
    anyEnded_ = false;
    std::erase_if(routines_, [](const auto& e) { return e->dead; });
}

void RoutineScheduler::GiveBackIdleRoom(bool atLoad) {
    // Qualified to reach the free function, not this member.
    sl::GiveBackIdleRoom(routines_, atLoad);
}

}  // namespace sl
