// Wires the engine to its services and host, and reports a headless run.
#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/level_file.h"
#include "app/level_scene.h"
#include "app/run_summary.h"
#include "core/singleton.h"
#include "core/stored_keys.h"
#include "platform/audio/openal_device.h"
#include "platform/backend/desktop_host.h"
#include "platform/backend/headless_host.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/save_path.h"
#include "widgets/view_skeleton.h"

int RunGame(const CommandLine& options) {
    sl::Log::SetVerbose(options.verbose);
    Helpers::ViewSkeleton::Enabled = options.debugDraw;
    std::string levelsDir = options.levels ? *options.levels : SHATTERLOOP_ASSET_DIR "/levels";
    std::string error;
    auto levels = LoadLevelList(levelsDir, error);
    if (!levels) {
        std::fprintf(stderr, "shatterloop: %s\n", error.c_str());
        return 1;
    }

    sl::Engine engine;
    uint64_t seed =
        options.seed
            ? *options.seed
            : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    engine.random().Seed(seed);
    std::string savePath = options.save ? *options.save : sl::DefaultSavePath();
    engine.SetStore(sl::OpenSqliteStore(
        savePath, [](const std::string& line) { sl::Log::Error(line); },
        [](const std::string& line) { sl::Log::Warning(line); }));
    CheckStoredValues(engine.store());
    // Analytics events go, one JSON line each, beside the save.
    std::string dir = std::filesystem::path(savePath).parent_path().string();
    engine.services().analytics = std::make_unique<sl::AnalyticsSdk>(
        (std::filesystem::path(dir.empty() ? "." : dir) / "analytics.jsonl").string());

    SceneOptions sceneOptions;
    sceneOptions.autoplay = options.autoplay;
    engine.SetSceneList(MakeSceneList(*levels, MakeGameClips(), sceneOptions));
    engine.LoadScene(0);

    if (!options.headless) {
        engine.SetAudioDevice(sl::OpenDefaultAudioDevice());
        sl::DesktopOptions desktop;
        desktop.seconds = options.seconds;
        desktop.screenshotPath = options.screenshot;
        int rc = sl::RunDesktop(engine, desktop);
        MarkApplicationQuitting();
        engine.Shutdown();  // commits the save
        return rc;
    }
    sl::HeadlessRun run = sl::RunHeadless(engine, options.seconds);

    std::string summary = RunSummaryJson(engine, run.gameSeconds, run.frames);
    MarkApplicationQuitting();
    engine.Shutdown();
    std::printf("%s\n", summary.c_str());
    return 0;
}
