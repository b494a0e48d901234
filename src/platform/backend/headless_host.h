// The headless host: drives the engine's frame with no window, sound or input device.
#pragma once

#include <optional>

namespace sl {

class Engine;

struct HeadlessRun {
    long long frames = 0;
    double gameSeconds = 0;
};

// With `seconds`, runs that many game seconds at a fixed 60 frames per game second, as fast as
// the machine allows. Without, runs in real time until the engine asks to quit, so an idle scene
// can tick along in a terminal. Either way SIGINT or SIGTERM ends the run after the frame in
// progress (stop_signal.h).
HeadlessRun RunHeadless(Engine& engine, std::optional<double> seconds);

}  // namespace sl
