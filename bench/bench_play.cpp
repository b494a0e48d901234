// Cost of one game second of headless play in a real level scene with 10 to 10,000 balls.
// The ball stand keeps the field stocked, so contacts, labels, credits and breaks keep flowing at
// the rate of real play.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

#include "app/boot.h"
#include "platform/scene/log.h"
#include "playfield/balls_controller.h"
#include "playfield/bricks_controller.h"

namespace {

void BM_GameSecond(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    BootOptions boot;
    boot.seed = 1;
    std::string error;
    std::unique_ptr<sl::Engine> engine = BootGame(std::move(boot), error);
    if (!engine) {
        state.SkipWithError(error.c_str());
        return;
    }
    BallStand stand(balls);
    auto frame = [&] {
        engine->RunFrame(1.0 / 60);
        stand.AfterFrame();
    };
    frame();  // stocks the stand
    // Settle: the balls spread out from the spawn point before measuring.
    for (int f = 0; f < 120; ++f)
        frame();
    const int destroyedBefore = BricksController::Instance()->BricksDestroyed();
    long long seconds = 0;
    for (auto _ : state) {
        for (int f = 0; f < 60; ++f)
            frame();
        ++seconds;
    }
    state.counters["balls"] = BallsController::Instance()->BallsInPlay();
    state.counters["breaks/s"] =
        static_cast<double>(BricksController::Instance()->BricksDestroyed() - destroyedBefore) /
        static_cast<double>(seconds);
    state.counters["objects"] = static_cast<double>(engine->scene().objectCount());
}
BENCHMARK(BM_GameSecond)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    // The log would drown the figures: every hand-over and lookup writes a line.
    sl::LogCapture quiet;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
