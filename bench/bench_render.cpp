// Frame cost of the renderer under a real GLES2 context (run under xvfb-run). Not a test.
//
// The preparation lines draw the real level scene in play with 1,000, 10,000 and 100,000 balls
// released at once among bricks that never break: once with the contacts' feedback muted (balls,
// bricks and the HUD), once with it on (the floating labels and sparks as well). Each setting
// plays one game second for the fleet to spread and the labels to reach their steady number,
// then draws once (the renderer's first look at the scene, which walks all of it: its figure is
// printed apart) and then 20 frames, one after each game frame, each waited for with glFinish;
// prep_ms is the mean of the renderer's preparation (the scene walk and the batches, its CPU
// work before the first GL call) over those 20 frames, at 540 x 960 pixels. One line per count
// and setting:
//   render balls=N labels=off|on prep_ms=…
// with a comment line before it that counts what was drawn and gives the first draw's figure.
//
// The Google Benchmark cases draw a built scene: a shape of about a hundred bricks with labels,
// walls, a HUD canvas and 100 to 10,000 balls. BM_Draw waits for the frame to finish
// (glFinish), so it counts the rasteriser; BM_Submit only hands the frame to GL. prepare_ms is
// the renderer's preparation as above; allocs_per_frame counts global operator new calls in
// steady frames.
//
//   bench_render                    the preparation lines, then the Google Benchmark cases
//   bench_render --balls N          the preparation lines for N balls only
//   bench_render --labels on|off    the lines of one setting only
//   bench_render --frames N         N frames a line instead of 20 (for profiling)
//   bench_render --per-frame        each frame's preparation too, as comment lines
//   bench_render --benchmark_...    the Google Benchmark cases only, with their own flags
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../tests/platform/render_gles/gl_window.h"
#include "alloc_counter.h"
#include "app/boot.h"
#include "art/game_art.h"
#include "ball_counts.h"
#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/font_atlas.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render_gles/canvas_painter.h"
#include "platform/render_gles/overlay_batch.h"
#include "platform/render_gles/renderer.h"
#include "platform/scene/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "playfield/bricks_controller.h"

namespace {

using namespace sl;

RectTransform* Widget(Scene& s, Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    auto* rt = s.CreateObject("Widget", parent)->AddComponent<RectTransform>();
    rt->SetAnchor(anchor);
    rt->SetAnchoredPosition(pos);
    rt->sizeDelta = size;
    return rt;
}

void AddText(RectTransform* rt, const char* s, float size) {
    auto* t = rt->gameObject().AddComponent<Text>();
    t->text = s;
    t->fontSize = size;
    t->outline = true;
}

// Stand-ins for the other components a ball carries in the game (its behaviour, its collider,
// its body), which the renderer's walk must look past.
struct BallBehaviour : Component {};
struct BallCollider : Component {};
struct BallBody : Component {};

// The scene of a level in full swing.
void BuildScene(Scene& s, int balls) {
    GameObject* cam = s.CreateObject("Camera");
    cam->transform().SetPosition({0, 20, 0});
    cam->transform().SetLocalEulerAngles({90, 0, 0});
    cam->AddComponent<Camera>();
    for (int i = 0; i < 3; ++i) {
        GameObject* w = s.CreateObject("Wall");
        w->transform().SetPosition({i == 0 ? -4.6f : i == 1 ? 4.6f : 0, 0, i == 2 ? 6.3f : 0.6f});
        w->transform().SetLocalScale(i == 2 ? Vec3{9.4f, 0.6f, 0.2f} : Vec3{0.2f, 0.6f, 11.6f});
        w->AddComponent<MeshRenderer>(MeshKind::Box)
            ->material()
            .SetColor(sl::prop::kBaseColor, {0.2f, 0.24f, 0.42f, 1});
    }
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 10; ++col) {
            GameObject* b = s.CreateObject("Brick");
            b->transform().SetPosition(
                {(static_cast<float>(col) - 4.5f) * 0.8f, 0, 5 - static_cast<float>(row) * 0.8f});
            b->transform().SetLocalScale({0.74f, 0.5f, 0.74f});
            Material& m = b->AddComponent<MeshRenderer>(MeshKind::Box)->material();
            m.SetColor(sl::prop::kColor, {1, 0.6f, 0.3f, 1});
            m.SetFloat(sl::prop::kVertexColorAlpha, static_cast<float>((row + col) % 2));
            m.SetTextureOffset(sl::prop::kMainTex,
                               {0.166f * static_cast<float>((row * col) % 6), 0});
            GameObject* label = s.CreateObject("Label", &b->transform());
            label->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
            auto* t = label->AddComponent<Text>();
            t->text = std::to_string(row * 10 + col + 1);
            t->outline = true;
        }
    }
    GameObject* root = s.CreateObject("Balls");
    for (int i = 0; i < balls; ++i) {
        GameObject* b = s.CreateObject("Ball", &root->transform());
        float a = static_cast<float>(i) * 2.39996f,
              r = std::sqrt(static_cast<float>(i) / static_cast<float>(balls));
        b->transform().SetPosition({std::cos(a) * r * 4.2f, 0.2f, -2.f + std::sin(a) * r * 3.5f});
        b->transform().SetLocalScale({0.3f, 0.3f, 0.3f});
        b->AddComponent<BallBehaviour>();
        b->AddComponent<BallCollider>();
        b->AddComponent<BallBody>();
        b->AddComponent<MeshRenderer>(MeshKind::Sphere)
            ->material()
            .SetColor(sl::prop::kColor, {1, 0.82f, 0.25f, 1});
    }
    GameObject* canvasObj = s.CreateObject("Canvas");
    canvasObj->AddComponent<Canvas>();
    Transform* c = &canvasObj->transform();
    RectTransform* top = Widget(s, c, {0.5f, 1}, {0, -95}, {1020, 150});
    top->gameObject().AddComponent<Image>()->sprite = "panel";
    AddText(Widget(s, &top->transform(), {0.5f, 0.5f}, {60, 0}, {340, 100}), "12.4K", 84);
    AddText(Widget(s, &top->transform(), {0, 0.5f}, {120, 0}, {200, 60}), "LEVEL 1", 38);
    AddText(Widget(s, &top->transform(), {1, 0.5f}, {-90, 0}, {140, 60}), " X 1000", 44);
    Widget(s, &top->transform(), {0.5f, 0.5f}, {-170, 0}, {96, 96})
        ->gameObject()
        .AddComponent<Image>()
        ->sprite = "coin";
    auto* bar = Widget(s, c, {0.5f, 1}, {0, -215}, {760, 44})->gameObject().AddComponent<Image>();
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.4f;
    const char* titles[] = {"ADD", "POWER", "INCOME"};
    for (int i = 0; i < 3; ++i) {
        RectTransform* b =
            Widget(s, c, {0.5f, 0}, {-345.f + 345.f * static_cast<float>(i), 150}, {320, 190});
        b->gameObject().AddComponent<Image>()->material().SetFloat(sl::prop::kFactor, i == 2);
        AddText(Widget(s, &b->transform(), {0.5f, 0.5f}, {0, 42}, {300, 60}), titles[i], 50);
        AddText(Widget(s, &b->transform(), {0.5f, 0.5f}, {30, -30}, {140, 60}), "1.2K", 46);
        Widget(s, &b->transform(), {0.5f, 0.5f}, {-62, -30}, {54, 54})
            ->gameObject()
            .AddComponent<Image>()
            ->sprite = "coin";
    }
    for (int i = 0; i < 8; ++i) {
        AddText(
            Widget(s, c, {0, 0},
                   {200.f + 80.f * static_cast<float>(i), 1000.f + 30.f * static_cast<float>(i)},
                   {200, 80}),
            "+1.2", 56);
    }
}

sltest::GlWindow& Window(int w, int h) {
    static std::unique_ptr<sltest::GlWindow> window;
    static int ww = 0, wh = 0;
    if (!window || ww != w || wh != h) {
        window.reset();
        window = std::make_unique<sltest::GlWindow>(w, h);
        ww = w;
        wh = h;
    }
    return *window;
}

void RunFrames(benchmark::State& state, bool finish) {
    const int balls = static_cast<int>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    const int height = width * 16 / 9;
    sltest::GlWindow& window = Window(width, height);
    if (!window.ok()) {
        state.SkipWithError("no display with OpenGL ES 2.0 (run under xvfb-run)");
        return;
    }
    {
        Engine engine;
        BuildScene(engine.scene(), balls);
        RendererOptions options;
        options.art = MakeGameArt();
        Renderer renderer(options);
        if (!renderer.Init()) {
            state.SkipWithError("renderer failed to start");
            return;
        }
        // Warm-up frames grow every buffer to its steady size.
        for (int i = 0; i < 3; ++i)
            renderer.Draw(engine.scene(), window.width(), window.height());
        glFinish();
        const long long before = AllocationCount();
        long long frames = 0;
        double prepareMs = 0;
        for (auto _ : state) {
            renderer.Draw(engine.scene(), window.width(), window.height());
            if (finish) glFinish();
            prepareMs += renderer.stats().prepareMs;
            ++frames;
        }
        glFinish();
        const RenderStats& st = renderer.stats();
        state.counters["draw_calls"] = st.drawCalls;
        state.counters["allocs_per_frame"] =
            static_cast<double>(AllocationCount() - before) / static_cast<double>(frames);
        state.counters["prepare_ms"] = prepareMs / static_cast<double>(frames);
        state.counters["bricks+walls"] = st.boxes;
        state.counters["glyphs"] = st.glyphs;
        engine.Shutdown();
    }
}

void BM_Draw(benchmark::State& state) {
    RunFrames(state, true);
}
void BM_Submit(benchmark::State& state) {
    RunFrames(state, false);
}

}  // namespace

// The canvas painter alone, with no GL: a canvas like the game's (a stretched play area under
// the canvas) carrying `labels` income labels whose scale and position are written before
// every frame, as their tweens do, with a few in every hundred still at scale 0. Reports the
// painter's time per frame.
void BM_PaintLabels(benchmark::State& state) {
    const int labels = static_cast<int>(state.range(0));
    Engine engine;
    Scene& s = engine.scene();
    s.screen() = {540, 960};
    GameObject* root = s.CreateObject("Canvas");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>();
    GameObject* play = s.CreateObject("Play", &root->transform());
    play->AddComponent<RectTransform>()->Stretch();
    // As in play, where labels come and go by the thousand a frame among other short-lived
    // objects, the labels' memory does not follow their order: twice as many are made, among
    // stand-ins for the objects in between, and a random half of them removed.
    std::vector<RectTransform*> made;
    GameObject* others = s.CreateObject("Others");
    for (int i = 0; i < 2 * labels; ++i) {
        RectTransform* rt = Widget(s, &play->transform(), {0, 0}, {}, {220, 70});
        AddText(rt, i % 7 == 0 ? "+12.5" : "+1.2", 46);
        made.push_back(rt);
        GameObject* other = s.CreateObject("Other", &others->transform());
        other->AddComponent<BallBehaviour>();
        other->AddComponent<BallCollider>();
    }
    std::vector<RectTransform*> rects;
    std::mt19937 shuffle(7);
    std::shuffle(made.begin(), made.end(), shuffle);
    for (size_t i = 0; i < made.size(); ++i) {
        if (i < static_cast<size_t>(labels)) {
            s.Destroy(&made[i]->gameObject());
        } else {
            rects.push_back(made[i]);
        }
    }
    engine.RunFrame(1.0 / 60);
    SpriteAtlas sprites;
    for (const SpriteRecipe& recipe : MakeGameArt().sprites)
        sprites.Add(recipe);
    AtlasImage atlas(1024, 1024);
    FontAtlas font;
    if (!sprites.Paint(atlas) || !font.Load(DefaultFontPath(), atlas)) {
        state.SkipWithError("no font or sprites");
        return;
    }
    CanvasPainter painter(sprites, font);
    OverlayBatch batch;
    auto* canvas = root->GetComponent<Canvas>();
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++frame;
        for (int i = 0; i < labels; ++i) {
            const float k = static_cast<float>((i + frame) % 100) / 100.f;
            const float scale = (i + frame) % 100 < 3 ? 0.f : 0.3f + k;
            rects[static_cast<size_t>(i)]->transform().SetLocalScale({scale, scale, scale});
            rects[static_cast<size_t>(i)]->SetAnchoredPosition(
                {static_cast<float>(i % 1000) * 1.07f, static_cast<float>(i % 1700) + 85.f * k});
        }
        batch.Clear();
        painter.ResetCounters();
        state.ResumeTiming();
        painter.Paint(*canvas, batch);
        benchmark::DoNotOptimize(batch.vertices().data());
    }
    state.counters["glyphs"] = painter.glyphs();
    engine.Shutdown();
}

BENCHMARK(BM_PaintLabels)
    ->Arg(1000)
    ->Arg(70000)
    ->ArgNames({"labels"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_Draw)
    ->ArgsProduct({{100, 1000, 10000}, {540}})
    ->Args({1000, 1080})
    ->ArgNames({"balls", "width"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Submit)
    ->ArgsProduct({{100, 1000, 10000}, {540}})
    ->ArgNames({"balls", "width"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

namespace {

constexpr int kPrepWidth = 540, kPrepHeight = 960;
// 20 frames by default; a profiling run asks for more (--frames N), since the preparation is a
// small share of the game frames between them.
int prepFrames = 20;
// Whether each frame's figure is printed as well (--per-frame), to tell walks from steady frames.
bool perFrame = false;
// As in bench_play: hit points no fleet here wears down, so no brick breaks.
constexpr int kBrickHits = 1'000'000'000;

// Plays the game with `balls` balls and prints its preparation line; false when it cannot.
bool PrepLine(Renderer& renderer, int balls, bool labels) {
    sl::LogCapture quiet;  // the log would drown the figures
    BootOptions boot;
    boot.seed = 1;
    std::string error;
    std::unique_ptr<Engine> engine = BootGame(std::move(boot), error);
    if (!engine) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return false;
    }
    BricksController::Instance()->BenchmarkMutesContactFeedback = !labels;
    BallStand stand(balls, kBrickHits);
    auto frame = [&] {
        engine->screen() = {kPrepWidth, kPrepHeight};
        engine->RunFrame(1.0 / 60);
        stand.AfterFrame();
    };
    for (int f = 0; f < 61; ++f)  // stocks the stand, then one game second
        frame();
    // The renderer's first look at a scene walks all of it; a game that draws every frame pays
    // that once, when the scene starts, so it is reported apart and the mean is of the frames
    // after it.
    renderer.Draw(engine->scene(), kPrepWidth, kPrepHeight);
    glFinish();
    const double firstDrawMs = renderer.stats().prepareMs;
    double prepMs = 0;
    int walks = 0;
    for (int f = 0; f < prepFrames; ++f) {
        frame();
        renderer.Draw(engine->scene(), kPrepWidth, kPrepHeight);
        glFinish();
        prepMs += renderer.stats().prepareMs;
        walks += renderer.stats().walked ? 1 : 0;
        if (perFrame)
            std::printf("# frame=%d walked=%d prep_ms=%.3f\n", f, renderer.stats().walked ? 1 : 0,
                        renderer.stats().prepareMs);
    }
    const RenderStats& st = renderer.stats();
    std::printf(
        "# balls=%d labels=%s last frame: spheres=%d boxes=%d glyphs=%d particles=%d "
        "overlay_quads=%d tree_walks=%d/%d first_draw_ms=%.3f\n",
        balls, labels ? "on" : "off", st.spheres, st.boxes, st.glyphs, st.particles,
        st.overlayQuads, walks, prepFrames, firstDrawMs);
    std::printf("render balls=%d labels=%s prep_ms=%.3f\n", balls, labels ? "on" : "off",
                prepMs / prepFrames);
    std::fflush(stdout);
    engine->Shutdown();
    return true;
}

bool PrepLines(const std::vector<int>& counts, const std::vector<bool>& settings) {
    sltest::GlWindow& window = Window(kPrepWidth, kPrepHeight);
    if (!window.ok()) {
        std::fprintf(stderr, "bench_render: no display with OpenGL ES 2.0 (run under xvfb-run)\n");
        return false;
    }
    RendererOptions options;
    options.art = MakeGameArt();
    Renderer renderer(options);
    if (!renderer.Init()) {
        std::fprintf(stderr, "bench_render: the renderer failed to start\n");
        return false;
    }
    bool ok = true;
    for (int balls : counts) {
        for (bool labels : settings)
            ok = PrepLine(renderer, balls, labels) && ok;
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts = bench::DefaultBallCounts();
    std::vector<bool> settings = {false, true};
    bool prep = true, cases = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--balls" && i + 1 < argc) {
            int n = 0;
            if (!bench::ParseBallCount("bench_render", argv[++i], n)) return 2;
            counts = {n};
            cases = false;
        } else if (arg == "--labels" && i + 1 < argc) {
            const std::string v = argv[++i];
            if (v != "on" && v != "off") {
                std::fprintf(stderr, "bench_render: --labels takes on or off\n");
                return 2;
            }
            settings = {v == "on"};
        } else if (arg == "--per-frame") {
            perFrame = true;
        } else if (arg == "--frames" && i + 1 < argc) {
            prepFrames = std::atoi(argv[++i]);
            if (prepFrames <= 0) {
                std::fprintf(stderr, "bench_render: --frames takes a positive count\n");
                return 2;
            }
        } else if (arg.rfind("--benchmark", 0) == 0) {
            prep = false;
        } else {
            std::fprintf(stderr,
                         "usage: bench_render [--balls N] [--labels on|off] [--frames N] "
                         "[--per-frame] | --benchmark_...\n");
            return 2;
        }
    }
    if (prep && !PrepLines(counts, settings)) return 1;
    if (!cases) return 0;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
