// Ctrl-C and SIGTERM as a request to stop: the frame loops of the desktop and headless hosts end
// after the frame in progress, so the app shuts down as it would on a closed window and commits
// its save. A frame is never cut in the middle.
#pragma once

namespace sl {

// Routes SIGINT and SIGTERM to the stop request while it lives; the earlier handlers come back
// when it goes. The first signal asks; a second one of the same kind ends the process at once,
// for a loop that no longer answers.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static bool Requested();
    // For tests and for a host that starts a new loop.
    static void Reset();
};

}  // namespace sl
