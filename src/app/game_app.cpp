// Wires the engine to its services and host, and reports a headless run.
#include "app/game_app.h"

#include <chrono>
#include <cstdio>

#include "core/singleton.h"
#include "platform/backend/headless_host.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/save_path.h"

int RunGame(const CommandLine& options) {
    sl::Log::SetVerbose(options.verbose);
    sl::Engine engine;
    uint64_t seed =
        options.seed
            ? *options.seed
            : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    engine.random().Seed(seed);
    engine.SetStore(sl::OpenSqliteStore(options.save ? *options.save : sl::DefaultSavePath(),
                                        [](const std::string& line) { sl::Log::Error(line); }));

    engine.SetSceneList({{"Empty", [](sl::Scene&) {}}});
    engine.LoadScene(0);

    if (!options.headless) {
        sl::Log::Info("there is no window yet: running headless (press Ctrl-C to stop)");
    }
    sl::HeadlessRun run = sl::RunHeadless(engine, options.seconds);

    MarkApplicationQuitting();
    engine.Shutdown();
    std::printf("{\"seconds\":%.3f,\"frames\":%lld}\n", run.gameSeconds, run.frames);
    return 0;
}
