// Fixed-step headless loop, with real-time pacing when no length is given.
#include "platform/backend/headless_host.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

#include "platform/engine/engine.h"

namespace sl {

namespace {
volatile std::sig_atomic_t gInterrupted = 0;
void OnInterrupt(int) {
    gInterrupted = 1;
}
}  // namespace

HeadlessRun RunHeadless(Engine& engine, std::optional<double> seconds) {
    constexpr double kFrame = 1.0 / 60.0;
    HeadlessRun run;
    if (seconds) {
        // Counted in frames, not summed seconds, so the length never drifts by a frame.
        const long long frames = std::llround(*seconds * 60.0);
        for (long long i = 0; i < frames && !engine.quitRequested(); ++i) {
            engine.RunFrame(kFrame);
            ++run.frames;
        }
    } else {
        auto previous = std::signal(SIGINT, OnInterrupt);
        auto previousTerm = std::signal(SIGTERM, OnInterrupt);
        auto next = std::chrono::steady_clock::now();
        while (!gInterrupted && !engine.quitRequested()) {
            engine.RunFrame(kFrame);
            ++run.frames;
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
        std::signal(SIGINT, previous);
        std::signal(SIGTERM, previousTerm);
    }
    run.gameSeconds = static_cast<double>(run.frames) * kFrame;
    return run;
}

}  // namespace sl
