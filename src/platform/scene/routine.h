// Timed sequences as C++20 coroutines: `co_await WaitForSeconds(0.12f)`, `co_await NextFrame()`.
// A sequence is owned by a scene object and ends when that object is switched off or removed.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace sl {

class Time;

// A timed sequence: the coroutine a component starts, owned by the scheduler once started.
class Routine {
  public:
    // The coroutine's side of a sequence: when it asked to be resumed.
    struct promise_type {
        // When to resume: scaled game time, or a frame number; the scheduler reads them.
        double resumeAtTime = 0;
        long long resumeAtFrame = 0;
        // The clock of the scheduler that runs the sequence, which the waits are measured on;
        // set when the sequence is started.
        const Time* clock = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Suspended at birth: the scheduler runs the first steps at once when it is started.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

  private:
    Handle handle_;
};

// Waits `seconds` of scaled game time; resumes in the first frame at or after the end of the wait.
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Names a started sequence so that it can be stopped; 0 names none.
using RoutineId = uint64_t;

}  // namespace sl
