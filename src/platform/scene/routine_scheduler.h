// The scheduler of timed sequences: starts them, resumes each once its wait has ended, and ends
// them with the object that owns them. The scene holds one and runs it in the frame's order.
#pragma once

#include <memory>
#include <vector>

#include "platform/scene/object.h"
#include "platform/scene/routine.h"

namespace sl {

class Component;
class GameObject;
class Time;

// Owns the running timed sequences of one scene; see the file comment.
// Whether a timed wait ending at `at` is over at `now`. A tiny tolerance keeps waits that are
// whole multiples of the frame time from slipping a frame; whoever keeps timed things of its own
// beside the sequences (a queue of credits, say) asks here to end them in the same frame.
inline bool WaitIsOver(double now, double at) {
    return now >= at - 1e-7;
}

class RoutineScheduler {
  public:
    // `clock` is the scene's clock: waits are measured on its scaled time and frame count.
    explicit RoutineScheduler(const Time& clock);
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first steps at once, up to the first wait; 0 when nothing was started (no
    // sequence, or its owner's object is off).
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAllOf(const Component& owner);
    // Ends every sequence that `object` owns, as when it is switched off or removed.
    void KillAllOf(GameObject& object);

    // Resumes every sequence whose wait has ended; one started during the pass waits for the
    // next.
    void Run();
    // Forgets the sequences that have ended; cheap when none has.
    void DropEnded();
    // After the scene's compaction: gives back the room of a past burst (idle_room.h).
    void GiveBackIdleRoom(bool atLoad);

    // Sequences held, including ended ones not yet dropped.
    size_t count() const { return routines_.size(); }

  private:
    struct Entry;
    // Marks `e` ended and frees its frame unless it is the one running now.
    void End(Entry& e);

    const Time& clock_;
    std::vector<std::unique_ptr<Entry>> routines_;
    RoutineId nextId_ = 1;
    bool anyEnded_ = false;
};

}  // namespace sl
