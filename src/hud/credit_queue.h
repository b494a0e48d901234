// The contact credits waiting to land, in order of their due time, with the credits that fall
// due together kept as one run, so a credit costs the queue the four bytes of its amount.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/scene/paged_array.h"
#include "platform/scene/routine_scheduler.h"

namespace hud {

// Credits are pushed in order of time and land in that order, one by one. Every credit queued in
// one frame is due at the same instant, and a wave of contacts queues a hundred thousand in a few
// frames: the due time is kept once per run of them, the amounts on their own.
class CreditQueue {
  public:
    // `due` never comes before the due time of a credit already queued.
    void Push(double due, float money) {
        // Bit for bit the same instant, as the run's one time stands for every credit in it; a
        // run that has landed whole is not taken up again.
        if (nextRun_ == runs_.size() || runs_.back().due != due) runs_.push_back({due, 0});
        money_.push_back(money);
        runs_.back().end = static_cast<std::uint32_t>(money_.size());
    }

    bool empty() const { return next_ == money_.size(); }
    // Whether the next credit's time is over at `now`, as a timed wait's would be.
    bool Due(double now) const { return !empty() && sl::WaitIsOver(now, runs_[nextRun_].due); }
    // The next credit's amount, taken off the queue.
    float Take() {
        const float money = money_[next_++];
        if (next_ == runs_[nextRun_].end) ++nextRun_;
        return money;
    }
    // Cuts the landed credits from the front once they are many and at least half of the queue,
    // so a queue that never empties stays bounded without being moved every frame.
    void Trim() {
        if (next_ < kLandedKept || next_ * 2 < money_.size()) return;
        money_.erase(money_.begin(), money_.begin() + next_);
        runs_.erase(runs_.begin(), runs_.begin() + nextRun_);
        for (Run& run : runs_)
            run.end -= static_cast<std::uint32_t>(next_);
        next_ = 0;
        nextRun_ = 0;
    }
    void Clear() {
        money_.clear();
        runs_.clear();
        next_ = 0;
        nextRun_ = 0;
    }

    // Credits waiting, and the runs they make (for tests).
    std::size_t size() const { return money_.size() - next_; }
    std::size_t runCount() const { return runs_.size() - nextRun_; }

  private:
    static constexpr std::size_t kLandedKept = 1024;
    struct Run {
        double due;
        std::uint32_t end;  // one past its last credit in money_
    };
    sl::PagedArray<float> money_;
    sl::PagedArray<Run> runs_;
    std::size_t next_ = 0;     // the next credit to land
    std::size_t nextRun_ = 0;  // the run holding it
};

}  // namespace hud
