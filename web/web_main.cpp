// Entry point of the web build: the desktop's scenes and services with the save in localStorage,
// handed to the web host, which the browser's frames drive. `main` returns at once.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/boot.h"
#include "app/run_summary.h"
#include "art/game_art.h"
#include "platform/backend/web_host.h"
#include "platform/scene/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/local_storage_backend.h"

namespace {

// One item holds the whole save; the page's origin keeps it apart from other sites.
constexpr const char* kSaveItem = "shatterloop.save";

// The player's state as window.shatterloop.state() shows it: the run summary's, with the
// upgrade levels also flat under "levels", as the page's scripts have always read them. The
// keys they read are there even before the scene has the controllers behind them.
std::string PageStateJson(sl::Engine& engine) {
    nlohmann::ordered_json j = GameStateJson(engine);
    const nlohmann::ordered_json tracks = j.value("tracks", nlohmann::ordered_json::object());
    for (const char* track : {"Add", "Power", "Income"}) {
        j["levels"][track] = tracks.contains(track) ? tracks[track]["level"].get<int>() : 0;
    }
    for (const char* key : {"money", "ballsInPlay", "shapeIndex"}) {
        if (!j.contains(key)) j[key] = 0;
    }
    return j.dump();
}

// A page whose game cannot start says so: aborting makes it show the last line printed, where
// a plain return from main would leave it blank.
[[noreturn]] void Stop() {
    std::fflush(stderr);
    std::abort();
}

// A count in the page address's query; 0 for anything but up to six digits.
int ParseCount(const std::string& text) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != text.npos) {
        return 0;
    }
    return std::stoi(text);
}

}  // namespace

int main() {
    // "?balls=N" turns the page into a measuring stand, as the play benchmark does natively,
    // with a save that lives in memory so the player's own progress is never touched.
    const int standBalls = ParseCount(sl::PageQueryParameter("balls"));
    BootOptions boot;
    if (standBalls == 0) {
        boot.openSave = [] {
            return std::make_unique<sl::KeyValueStore>(sl::MakeLocalStorageBackend(
                kSaveItem, [](const std::string& line) { sl::Log::Error(line); },
                [](const std::string& line) { sl::Log::Warning(line); }));
        };
    }
    boot.services.haptics = std::make_unique<sl::WebHaptics>();
    std::string error;
    std::unique_ptr<sl::Engine> engine = BootGame(std::move(boot), error);
    if (!engine) {
        std::fprintf(stderr, "shatterloop: %s\n", error.c_str());
        Stop();
    }

    sl::WebOptions options;
    options.art = MakeGameArt();
    sl::Engine* e = engine.get();
    options.stateJson = [e] { return PageStateJson(*e); };
    if (standBalls > 0) {
        auto stand = std::make_shared<BallStand>(standBalls);
        options.afterFrame = [stand] { stand->AfterFrame(); };
        // "&frameHz=60" makes every frame of the stand one 60th of a second of game time, so
        // that a browser held to a few frames a second (software WebGL) still measures what a
        // frame of a 60 Hz phone costs, not several frames' worth of steps and contacts in one.
        if (const int hz = ParseCount(sl::PageQueryParameter("frameHz")); hz > 0) {
            options.fixedFrameSeconds = 1.0 / hz;
        }
    }
    if (!sl::RunWeb(std::move(engine), std::move(options))) Stop();
    return 0;
}
