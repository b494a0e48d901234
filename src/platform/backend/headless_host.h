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
// the machine allows. Without, runs in real time until the engine asks to quit or the process
// is interrupted (Ctrl-C), so an idle game can tick along in a terminal.
HeadlessRun RunHeadless(Engine& engine, std::optional<double> seconds);

}  // namespace sl
