// Cost of a contact's label and credit on the real canvas of the first level: each frame makes a
// given number of labels through MainCanvas::CreateMoneyIncomeText, and every one runs its whole
// course (copy, pop-up, credit with its pulse and readout, removal) in the frames that follow.
// The balls' own contacts make no labels here, so the labels counted are all the canvas makes.
// Not a test.
//
// One iteration is one engine frame of 1/60 s in the steady state: with N labels a frame there
// are about 36 N labels alive and 25 N credits waiting. ns_per_label is the frame's time over N;
// the case with no labels is the frame without them, to be taken off. allocs_per_label counts
// the general allocator's calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "alloc_counter.h"
#include "app/boot.h"
#include "core/game_controller.h"
#include "hud/main_canvas.h"
#include "platform/scene/log.h"
#include "playfield/bricks_controller.h"

namespace {

constexpr double kFrame = 1.0 / 60;

// The game with seed 1, one frame in; null (and the case skipped) where it does not boot.
std::unique_ptr<sl::Engine> BootForBench(benchmark::State& state) {
    BootOptions boot;
    boot.seed = 1;
    std::string error;
    std::unique_ptr<sl::Engine> engine = BootGame(std::move(boot), error);
    if (!engine) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    engine->RunFrame(kFrame);
    return engine;
}

void BM_LabelsPerFrame(benchmark::State& state) {
    const int perFrame = static_cast<int>(state.range(0));
    sl::LogCapture quiet;
    std::unique_ptr<sl::Engine> engine = BootForBench(state);
    if (!engine) return;
    BricksController::Instance()->BenchmarkMutesContactFeedback = true;
    MainCanvas* canvas = MainCanvas::Instance();
    int made = 0;
    auto frame = [&] {
        for (int i = 0; i < perFrame; ++i, ++made) {
            // Spread over the field as contacts are, the same places every run.
            const float x = static_cast<float>(made % 17) * 0.25f - 2.0f;
            const float z = static_cast<float>(made % 29) * 0.2f - 1.0f;
            canvas->CreateMoneyIncomeText(1.2f, {x, 0.1f, z});
        }
        engine->RunFrame(kFrame);
    };
    // A second of game time: labels and credits reach their steady numbers.
    for (int f = 0; f < 90; ++f)
        frame();

    const long long allocsBefore = AllocationCount();
    const int madeBefore = made;
    for (auto _ : state)
        frame();
    const int measured = made - madeBefore;
    if (perFrame > 0) {
        state.counters["ns_per_label"] = benchmark::Counter(
            static_cast<double>(perFrame),
            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
        state.counters["allocs_per_label"] =
            static_cast<double>(AllocationCount() - allocsBefore) / static_cast<double>(measured);
    }
}

// One credit as it lands, without its label: the money, its stored value, the readout and the
// upgrade buttons' refresh. Amounts as a contact's, so the readout and the buttons mostly stay as
// they were, as in play.
void BM_CreditLanding(benchmark::State& state) {
    sl::LogCapture quiet;
    std::unique_ptr<sl::Engine> engine = BootForBench(state);
    if (!engine) return;
    GameController* gc = GameController::Instance();
    constexpr int kPerFrame = 200;
    for (auto _ : state) {
        for (int i = 0; i < kPerFrame; ++i)
            gc->AddMoney(1.2);
        // Now and then a frame, so that the store commits as it does in play.
        engine->RunFrame(kFrame);
    }
    state.counters["ns_per_credit"] = benchmark::Counter(
        kPerFrame, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_CreditLanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LabelsPerFrame)->Arg(0)->Arg(25)->Arg(250)->Arg(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
