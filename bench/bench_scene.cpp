// Cost of making and removing short-lived objects, as each brick contact does with its label and
// its sparks: one object with two components made under a parent that holds a crowd of live
// siblings, and the oldest sibling removed, per iteration; the same for a label's object, a copy
// of a small template under that parent; and for a spark's object, a copy of a template whose
// name is too long to sit inside a string, at the top of the scene.
// Reports the time per object and the calls of the general allocator per object once the crowd
// has settled.
#include <benchmark/benchmark.h>

#include <deque>

#include "alloc_counter.h"
#include "platform/scene/scene.h"

namespace {

class Label : public sl::Component {
  public:
    float value = 0;
};
class Glow : public sl::Component {
  public:
    float strength = 1;
};

// Keeps `crowd` objects made by `make` alive, making one and removing the oldest per iteration.
template <class Make>
void TurnOver(benchmark::State& state, sl::Scene& scene, Make make) {
    std::deque<sl::GameObject*> live;
    const auto crowd = static_cast<size_t>(state.range(0));
    for (size_t i = 0; i < crowd; ++i)
        live.push_back(make());
    auto turnOver = [&] {
        live.push_back(make());
        scene.Destroy(live.front());
        live.pop_front();
        scene.ProcessDestroys();
    };
    // Long enough for every list and pool to reach its working size.
    for (size_t i = 0; i < 4 * crowd + 1000; ++i)
        turnOver();

    const long long before = AllocationCount();
    long long made = 0;
    for (auto _ : state) {
        turnOver();
        ++made;
    }
    state.counters["allocs_per_object"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(made);
}

// The same a frame's worth at a time, as play removes labels: `batch` made and the `batch`
// oldest removed in one pass of removals, reported per object.
template <class Make>
void TurnOverInBatches(benchmark::State& state, sl::Scene& scene, Make make) {
    std::deque<sl::GameObject*> live;
    const auto crowd = static_cast<size_t>(state.range(0));
    const auto batch = static_cast<size_t>(state.range(1));
    for (size_t i = 0; i < crowd; ++i)
        live.push_back(make());
    auto turnOver = [&] {
        for (size_t i = 0; i < batch; ++i) {
            live.push_back(make());
            scene.Destroy(live.front());
            live.pop_front();
        }
        scene.ProcessDestroys();
    };
    for (size_t i = 0; i < 4 * crowd / batch + 10; ++i)
        turnOver();
    for (auto _ : state)
        turnOver();
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(batch));
}

// A label's way: a copy of a small template made last under a parent among a crowd of siblings.
struct LabelCopies {
    sl::Time time;
    sl::Random random{1};
    sl::Screen screen;
    sl::Scene scene{time, random, screen};
    sl::Transform& parent = scene.CreateObject("Canvas")->transform();
    const sl::Template label{"IncomeText", [](sl::GameObject& root) {
                                 root.AddComponent<Label>()->value = 1;
                                 root.AddComponent<Glow>()->strength = 0.5f;
                             }};

    sl::GameObject* operator()() {
        sl::GameObject* o = scene.Instantiate(label, &parent);
        o->transform().SetAsLastSibling();
        return o;
    }
};

void BM_CopyUnderCrowdedParentInBatches(benchmark::State& state) {
    LabelCopies copies;
    TurnOverInBatches(state, copies.scene, [&] { return copies(); });
}
BENCHMARK(BM_CopyUnderCrowdedParentInBatches)
    ->Args({15000, 500})
    ->Args({150000, 5000})
    ->Unit(benchmark::kMicrosecond);

void BM_MakeAndRemoveUnderCrowdedParent(benchmark::State& state) {
    sl::Time time;
    sl::Random random{1};
    sl::Screen screen;
    sl::Scene scene(time, random, screen);
    sl::Transform& parent = scene.CreateObject("Canvas")->transform();
    TurnOver(state, scene, [&] {
        sl::GameObject* o = scene.CreateObject("IncomeText", &parent);
        o->AddComponent<Label>();
        o->AddComponent<Glow>();
        return o;
    });
}

void BM_CopyUnderCrowdedParent(benchmark::State& state) {
    LabelCopies copies;
    TurnOver(state, copies.scene, [&] { return copies(); });
}
BENCHMARK(BM_CopyUnderCrowdedParent)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kNanosecond);

void BM_CopyAndRemoveATemplate(benchmark::State& state) {
    sl::Time time;
    sl::Random random{1};
    sl::Screen screen;
    sl::Scene scene(time, random, screen);
    const sl::Template spark("VFX_BrickShutter", [](sl::GameObject& root) {
        root.AddComponent<Label>()->value = 6;
        root.AddComponent<Glow>()->strength = 0.28f;
    });
    TurnOver(state, scene, [&] { return scene.Instantiate(spark); });
}
BENCHMARK(BM_MakeAndRemoveUnderCrowdedParent)
    ->Arg(100)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK(BM_CopyAndRemoveATemplate)->Arg(100)->Arg(10000)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
