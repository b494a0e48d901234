// Cost of one engine frame with 1,000 live tweens and 1,000 waiting timed sequences, and of the
// frame loop over many plain components.
#include <benchmark/benchmark.h>

#include "platform/engine/engine.h"
#include "platform/tween/tweens.h"

namespace {

// Times single engine frames of 1/60 s over scenes filled beforehand. Each benchmark runs one
// frame before its timed loop, so first-frame work stays out of the figures. Waiter supplies
// coroutines that stay suspended, and Spinner supplies trivial update bodies that leave little but
// the loop's own cost.
class Waiter : public sl::Component {
  public:
    sl::Routine Wait() {
        // One wait spans about 60,000 frames of 1/60 s, and the loop then waits again, so the
        // routine never finishes.
        for (;;)
            co_await sl::WaitForSeconds(1000.f);
    }
};

class Spinner : public sl::Component {
  public:
    float angle = 0;
    void Update() override { angle += 1; }
    void FixedUpdate() override { angle -= 0.5f; }
};

void BM_FrameWithTweensAndSequences(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    sl::Engine engine;
    sl::Scene& scene = engine.scene();
    for (int i = 0; i < n; ++i) {
        sl::GameObject* o = scene.CreateObject("t");
        // Endless loops keep the tween running; a single 1 s pass would end after about 60 frames.
        sl::TweenLocalScale(o->transform(), {2, 2, 2}, 1.f)
            .SetLoops(-1, sl::LoopType::PingPong)
            .SetEase(sl::Ease::OutCubic);
        auto* w = o->AddComponent<Waiter>();
        w->StartCoroutine(w->Wait());
    }
    engine.RunFrame(1.0 / 60);
    for (auto _ : state)
        engine.RunFrame(1.0 / 60);
    state.counters["tweens"] = static_cast<double>(n);
    // Counted by the scene rather than copied from n, so it shows how many routines are left after
    // the run.
    state.counters["sequences"] = static_cast<double>(scene.routineCount());
}
BENCHMARK(BM_FrameWithTweensAndSequences)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithComponents(benchmark::State& state) {
    sl::Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        engine.scene().CreateObject("c")->AddComponent<Spinner>();
    }
    engine.RunFrame(1.0 / 60);
    for (auto _ : state)
        engine.RunFrame(1.0 / 60);
}
BENCHMARK(BM_FrameWithComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
