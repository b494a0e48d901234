// The command line's game: its save, analytics and level folder, then the window or a headless run
// and its summary line.
#include "app/game_app.h"

#include <cstdio>
#include <filesystem>

#include "app/boot.h"
#include "app/run_summary.h"
#include "art/game_art.h"
#include "core/singleton.h"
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
    BootOptions boot;
    boot.levelsDir = options.levels ? *options.levels : DefaultLevelsDir();
    boot.seed = options.seed;
    const std::string savePath = options.save ? *options.save : sl::DefaultSavePath();
    boot.openSave = [&savePath] {
        return sl::OpenSqliteStore(
            savePath, [](const std::string& line) { sl::Log::Error(line); },
            [](const std::string& line) { sl::Log::Warning(line); });
    };
    // Analytics events go, one JSON line each, beside the save.
    const std::string dir = std::filesystem::path(savePath).parent_path().string();
    boot.services.analytics = std::make_unique<sl::AnalyticsSdk>(
        (std::filesystem::path(dir.empty() ? "." : dir) / "analytics.jsonl").string());
    boot.scene.autoplay = options.autoplay;
    boot.scene.openSettings = options.openSettings;
    std::string error;
    std::unique_ptr<sl::Engine> started = BootGame(std::move(boot), error);
    if (!started) {
        std::fprintf(stderr, "shatterloop: %s\n", error.c_str());
        return 1;
    }
    sl::Engine& engine = *started;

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
