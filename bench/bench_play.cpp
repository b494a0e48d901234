// Cost of one game second of headless play in a real level scene with 10 to 10,000 balls.
// The current shape is rebuilt whenever a quarter of it is gone, so the field never empties and
// contacts, labels, credits and breaks keep flowing at the rate of real play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "app/game_app.h"
#include "app/level_file.h"
#include "app/level_scene.h"
#include "core/game_controller.h"
#include "playfield/balls_controller.h"
#include "playfield/bricks_controller.h"

namespace {

void BM_GameSecond(benchmark::State& state) {
    const int balls = static_cast<int>(state.range(0));
    std::string error;
    auto levels = LoadLevelList(SHATTERLOOP_ASSET_DIR "/levels", error);
    if (!levels) {
        state.SkipWithError(error.c_str());
        return;
    }
    sl::Engine engine;
    engine.random().Seed(1);
    engine.SetSceneList(MakeSceneList(*levels, MakeGameClips(), {}));
    engine.LoadScene(0);
    engine.RunFrame(1.0 / 60);
    // Sturdier bricks than in play, so that even 10,000 balls cannot clear the shape within
    // the frame that would have to notice it.
    BricksShape* shape = BricksController::Instance()->GetCurrentBrickShape();
    shape->MaxHits = std::max(60, balls);
    shape->RebuildBricks();
    BallsController* fleet = BallsController::Instance();
    for (int i = 0; i < balls; ++i)
        fleet->CreateNewBall();

    auto keepBricks = [] {
        BricksShape* current = BricksController::Instance()->GetCurrentBrickShape();
        if (current && current->GetBricksDestroyedCount() * 4 >= current->BricksCount) {
            current->RebuildBricks();
        }
    };
    // Settle: the balls spread out from the spawn point before measuring.
    for (int f = 0; f < 120; ++f) {
        engine.RunFrame(1.0 / 60);
        keepBricks();
    }
    const int destroyedBefore = BricksController::Instance()->BricksDestroyed();
    long long seconds = 0;
    for (auto _ : state) {
        for (int f = 0; f < 60; ++f) {
            engine.RunFrame(1.0 / 60);
            keepBricks();
        }
        ++seconds;
    }
    state.counters["balls"] = fleet->BallsInPlay();
    state.counters["breaks/s"] =
        static_cast<double>(BricksController::Instance()->BricksDestroyed() - destroyedBefore) /
        static_cast<double>(seconds);
    state.counters["objects"] = static_cast<double>(engine.scene().objectCount());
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
