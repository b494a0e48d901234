// The stop request set from the signal handlers; only an atomic flag is touched there.
#include "platform/backend/stop_signal.h"

#include <csignal>

namespace sl {

namespace {

volatile std::sig_atomic_t gStop = 0;
struct sigaction gPreviousInt {};
struct sigaction gPreviousTerm {};

void OnStop(int) {
    gStop = 1;
}

void Install(int signal, struct sigaction& previous) {
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    // After the first, the default action: a second Ctrl-C ends a loop that hangs.
    action.sa_flags = static_cast<int>(SA_RESETHAND);  // a bit flag, the top bit of the int
    sigaction(signal, &action, &previous);
}

}  // namespace

StopSignals::StopSignals() {
    Install(SIGINT, gPreviousInt);
    Install(SIGTERM, gPreviousTerm);
}

StopSignals::~StopSignals() {
    sigaction(SIGINT, &gPreviousInt, nullptr);
    sigaction(SIGTERM, &gPreviousTerm, nullptr);
}

bool StopSignals::Requested() {
    return gStop != 0;
}

void StopSignals::Reset() {
    gStop = 0;
}

}  // namespace sl
