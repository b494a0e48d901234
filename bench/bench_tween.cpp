// Benchmark of TweenRunner::Advance over a steady crowd of float and vec3 tweens, of the tweens
// one brick contact sets off, each with a count of heap allocations (expected 0 once the tables
// have grown to their working size), and of the pass alone over labels scattered in memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "hud/main_canvas.h"
#include "platform/scene/scene.h"
#include "platform/tween/tween_runner.h"
#include "platform/tween/tweens.h"
#include "platform/ui/rect_transform.h"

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

// What one contact animates: its label's grow, rise and delayed shrink ending in its removal,
// the money panel's beat as its credit lands, and the brick's stretch. The count covers the
// tween calls and the frames' Advance; making the labels, and asking the scene to remove
// them (its list of pending removals is rebuilt every frame), are left out of it. The label's
// course is one pop-up record (range(1) = 1) or the three chained tweens it stands for (0).
void BM_ContactTweens(benchmark::State& state) {
    sl::Time time;
    sl::Random random{1};
    sl::Screen screen;
    sl::Scene scene{time, random, screen};
    sl::TweenRunner runner;
    sl::SetCurrentTweenRunner(&runner);
    sl::GameObject* panel = scene.CreateObject("panel");
    sl::GameObject* brick = scene.CreateObject("brick");
    sl::PulseTween beat({0.15f, sl::Ease::InQuad, {1, 1, 1}, sl::Ease::InQuad});
    sl::PulseTween stretch({0.12f, sl::Ease::OutCubic, {1, 1, 1}, sl::Ease::InCubic});
    const sl::PopupShape& kCourse = MainCanvas::kIncomeLabelCourse;
    const int perFrame = static_cast<int>(state.range(0));
    const bool popup = state.range(1) != 0;
    std::vector<sl::RectTransform*> labels(static_cast<size_t>(perFrame));
    std::vector<sl::GameObject*> finished;
    finished.reserve(4096);
    std::vector<sl::GameObject*>* done = &finished;

    long long counted = 0;
    long long contacts = 0;
    const auto frame = [&](bool count) {
        for (auto& label : labels) {
            sl::GameObject* o = scene.CreateObject("label");
            label = o->AddComponent<sl::RectTransform>();
        }
        const long long before = AllocationCount();
        for (sl::RectTransform* label : labels) {
            sl::Transform* t = &label->transform();
            sl::GameObject* obj = &label->gameObject();
            if (popup) {
                sl::TweenPopup(*t, &label->anchoredPoint(), {0, 85}, kCourse)
                    .OnComplete([obj, done, alive = obj->AliveToken()] {
                        if (!alive.expired()) done->push_back(obj);
                    });
            } else {
                sl::TweenLocalScale(*t, {1, 1, 1}, 0.15f).SetEase(sl::Ease::OutCubic);
                sl::TweenVector2(
                    *obj, [label] { return label->anchoredPosition(); },
                    [label](sl::Vec2 v) { label->SetAnchoredPosition(v); }, {0, 85}, 0.25f)
                    .SetEase(sl::Ease::OutCubic)
                    .OnComplete([t, obj, done, alive = obj->AliveToken()] {
                        if (alive.expired()) return;
                        sl::TweenLocalScale(*t, {0, 0, 0}, 0.2f)
                            .SetDelay(0.15f)
                            .SetEase(sl::Ease::OutCubic)
                            .OnComplete([obj, done, alive] {
                                if (!alive.expired()) done->push_back(obj);
                            });
                    });
            }
            beat.Play(panel->transform(), sl::TweenProperty::LocalScale, {1.3f, 1.3f, 1.0f});
            const sl::Vec3 s = brick->transform().localScale();
            stretch.Play(brick->transform(), sl::TweenProperty::LocalScale, {s.x, s.y * 1.4f, s.z});
        }
        runner.Advance(1.0f / 60.0f);
        if (count) {
            counted += AllocationCount() - before;
            contacts += perFrame;
        }
        for (sl::GameObject* o : finished)
            scene.Destroy(o);
        finished.clear();
        scene.ProcessDestroys();
    };
    // Long enough for every table to reach the size that a steady stream of contacts needs.
    for (int i = 0; i < 120; ++i)
        frame(false);
    for (auto _ : state)
        frame(true);
    state.counters["allocs_per_contact"] =
        static_cast<double>(counted) / static_cast<double>(contacts > 0 ? contacts : 1);
    state.counters["tweens"] = static_cast<double>(runner.Count());
    state.SetItemsProcessed(contacts);
    sl::SetCurrentTweenRunner(nullptr);
}
BENCHMARK(BM_ContactTweens)
    ->ArgNames({"per_frame", "popup"})
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({2000, 0})
    ->Args({2000, 1});

// The frame's pass alone over the labels of steady play: range(0) new labels a frame, each a
// pop-up on its own object, the objects scattered among many others as play leaves them (made
// in a shuffled order from a larger crowd), so that every label's record, counter and transform
// come from memory. Only Advance is timed; a finished label's object waits to serve again.
void BM_PopupPass(benchmark::State& state) {
    sl::Time time;
    sl::Random random{1};
    sl::Screen screen;
    sl::Scene scene{time, random, screen};
    sl::TweenRunner runner;
    const int perFrame = static_cast<int>(state.range(0));
    const sl::PopupShape& kCourse = MainCanvas::kIncomeLabelCourse;
    // A label lives 36 frames; room for twice as many as live at once, among eight times as
    // many objects that are not labels (500 a frame is about what 10,000 balls make).
    const size_t pool = static_cast<size_t>(perFrame) * 80;
    std::vector<sl::RectTransform*> rects;
    std::vector<sl::GameObject*> crowd;
    std::mt19937 shuffle(7);
    for (size_t i = 0; i < pool * 9; ++i) {
        sl::GameObject* o = scene.CreateObject("object");
        if (shuffle() % 9 == 0 && rects.size() < pool) {
            rects.push_back(o->AddComponent<sl::RectTransform>());
        } else {
            crowd.push_back(o);
        }
    }
    std::shuffle(rects.begin(), rects.end(), shuffle);
    std::deque<sl::RectTransform*> idle(rects.begin(), rects.end());
    long long labels = 0;
    const auto make = [&] {
        for (int i = 0; i < perFrame && !idle.empty(); ++i) {
            sl::RectTransform* rect = idle.front();
            idle.pop_front();
            rect->transform().SetLocalScale({0, 0, 0});
            rect->SetAnchoredPosition({0, 0});
            runner
                .Popup(rect->gameObject().AliveToken(), rect->transform(), &rect->anchoredPoint(),
                       {0, 85}, kCourse)
                .OnComplete([rect, &idle] { idle.push_back(rect); });
            ++labels;
        }
    };
    for (int f = 0; f < 90; ++f) {
        make();
        runner.Advance(1.0f / 60.0f);
    }
    const long long before = labels;
    for (auto _ : state) {
        state.PauseTiming();
        make();
        state.ResumeTiming();
        runner.Advance(1.0f / 60.0f);
    }
    state.counters["live"] = static_cast<double>(runner.Count());
    state.counters["ns_per_label_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(runner.Count()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(labels - before);
}
BENCHMARK(BM_PopupPass)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
