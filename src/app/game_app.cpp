// Wires the engine to its services and host, and reports a headless run.
#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "app/level_file.h"
#include "app/level_scene.h"
#include "app/run_summary.h"
#include "art/game_art.h"
#include "core/singleton.h"
#include "core/stored_keys.h"
#include "platform/audio_openal/openal_device.h"
#include "platform/backend/desktop_host.h"
#include "platform/backend/headless_host.h"
#include "platform/engine/engine.h"
#include "platform/scene/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/save_path.h"
#include "widgets/view_skeleton.h"

namespace {

// The level files: an installed game's own beside its executable (so it runs from any working
// directory, wherever the prefix is), else the source tree's, which the build and the tests use.
std::string DefaultLevelsDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        std::filesystem::path installed =
            exe.parent_path() / SHATTERLOOP_INSTALLED_DATA_DIR / "levels";
        if (std::filesystem::is_directory(installed, ec)) return installed.lexically_normal();
    }
    return SHATTERLOOP_ASSET_DIR "/levels";
}

}  // namespace

int RunGame(const CommandLine& options) {
    sl::Log::SetVerbose(options.verbose);
    Helpers::ViewSkeleton::Enabled = options.debugDraw;
    std::string levelsDir = options.levels ? *options.levels : DefaultLevelsDir();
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
    sceneOptions.openSettings = options.openSettings;
    engine.SetSceneList(MakeSceneList(*levels, MakeGameClips(), sceneOptions));
    engine.LoadScene(0);

    if (!options.headless) {
        engine.SetAudioDevice(sl::OpenDefaultAudioDevice());
        sl::DesktopOptions desktop;
        desktop.seconds = options.seconds;
        if (options.windowWidth) desktop.width = *options.windowWidth;
        if (options.windowHeight) desktop.height = *options.windowHeight;
        desktop.screenshotPath = options.screenshot;
        desktop.art = MakeGameArt();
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
