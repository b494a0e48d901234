// Benchmark of TweenRunner::Advance over a steady crowd of float and vec3 tweens, with a
// count of heap allocations per frame (expected 0 once the crowd is set up).
#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "platform/tween/tween_runner.h"

namespace {

struct Crowd {
    std::vector<float> floats;
    std::vector<sl::Vec3> vectors;
    sl::Object owner;  // the tweens' target: lives as long as the crowd
};

// Endless ping-pong keeps every tween alive however long the benchmark runs; spread
// durations and curves so the frames do not all take the same branch.
void Populate(sl::TweenRunner& runner, Crowd& crowd, size_t count) {
    constexpr sl::Ease kCurves[] = {sl::Ease::Linear, sl::Ease::OutCubic, sl::Ease::OutBack,
                                    sl::Ease::OutBounce, sl::Ease::InOutQuart};
    const size_t half = count / 2;
    crowd.floats.assign(half, 0.0f);
    crowd.vectors.assign(count - half, sl::Vec3{1.0f, 1.0f, 1.0f});
    for (size_t i = 0; i < count; ++i) {
        const float duration = 0.1f + 0.01f * static_cast<float>(i % 50);
        const sl::Ease ease = kCurves[i % 5];
        if (i < half) {
            float* value = &crowd.floats[i];
            runner
                .To(
                    crowd.owner.AliveToken(), [value] { return *value; },
                    [value](float v) { *value = v; }, 1.0f, duration)
                .SetEase(ease)
                .SetLoops(-1, sl::LoopType::PingPong);
        } else {
            sl::Vec3* value = &crowd.vectors[i - half];
            runner
                .To(
                    crowd.owner.AliveToken(), [value] { return *value; },
                    [value](sl::Vec3 v) { *value = v; }, sl::Vec3{1.12f, 1.12f, 1.0f}, duration)
                .SetEase(ease)
                .SetLoops(-1, sl::LoopType::PingPong);
        }
    }
}

void BM_AdvanceFloatAndVec3(benchmark::State& state) {
    sl::TweenRunner runner;
    Crowd crowd;
    Populate(runner, crowd, static_cast<size_t>(state.range(0)));
    runner.Advance(1.0f / 60.0f);  // every tween reads its start value

    const long long before = AllocationCount();
    for (auto _ : state) {
        runner.Advance(1.0f / 60.0f);
        benchmark::DoNotOptimize(crowd.floats.data());
        benchmark::DoNotOptimize(crowd.vectors.data());
    }
    const long long allocations = AllocationCount() - before;
    state.counters["allocs_per_advance"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["tweens"] = static_cast<double>(runner.Count());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceFloatAndVec3)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
