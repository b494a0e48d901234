// Fixed-step headless loop, with real-time pacing when no length is given.
#include "platform/backend/headless_host.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/backend/stop_signal.h"
#include "platform/engine/engine.h"

namespace sl {

HeadlessRun RunHeadless(Engine& engine, std::optional<double> seconds) {
    constexpr double kFrame = 1.0 / 60.0;
    HeadlessRun run;
    StopSignals stop;
    if (seconds) {
        // Counted in frames, not summed seconds, so the length never drifts by a frame.
        const long long frames = std::llround(*seconds * 60.0);
        for (long long i = 0; i < frames && !engine.quitRequested() && !StopSignals::Requested();
             ++i) {
            engine.RunFrame(kFrame);
            ++run.frames;
        }
    } else {
        auto next = std::chrono::steady_clock::now();
        while (!StopSignals::Requested() && !engine.quitRequested()) {
            engine.RunFrame(kFrame);
            ++run.frames;
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    run.gameSeconds = static_cast<double>(run.frames) * kFrame;
    return run;
}

}  // namespace sl
