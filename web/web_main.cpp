// Entry point of the web build: the desktop's scenes and services with the save in localStorage,
// handed to the web host, which the browser's frames drive. `main` returns at once.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/level_file.h"
#include "app/level_scene.h"
#include "art/game_art.h"
#include "core/game_controller.h"
#include "core/increment_system.h"
#include "core/level_manager.h"
#include "core/stored_keys.h"
#include "platform/backend/web_host.h"
#include "platform/engine/engine.h"
#include "platform/scene/log.h"
#include "platform/store/key_value_store.h"
#include "platform/store/local_storage_backend.h"
#include "playfield/balls_controller.h"
#include "playfield/bricks_controller.h"
#include "playfield/bricks_shape.h"

namespace {

// One item holds the whole save; the page's origin keeps it apart from other sites.
constexpr const char* kSaveItem = "shatterloop.save";

// The player's state as window.shatterloop.state() shows it: read only, cheap to build.
std::string StateJson(sl::Engine& engine) {
    nlohmann::ordered_json j;
    sl::Scene& scene = engine.scene();
    auto* gc = scene.FindObjectOfType<GameController>();
    auto* balls = scene.FindObjectOfType<BallsController>();
    auto* bricks = scene.FindObjectOfType<BricksController>();
    j["money"] = gc ? gc->MoneyTotalIncome : 0.0;
    j["ballsInPlay"] = balls ? balls->BallsInPlay() : 0;
    auto level = [](IncrementSystem* t) { return t ? t->GetLevel() : 0; };
    j["levels"] = {{"Add", gc ? level(gc->AddIncrementSystem.Get()) : 0},
                   {"Power", gc ? level(gc->PowerIncrementSystem.Get()) : 0},
                   {"Income", gc ? level(gc->IncomeIncrementSystem.Get()) : 0}};
    j["shapeIndex"] = bricks ? bricks->BricksShapeIndex : 0;
    j["levelIndex"] = LevelManager::Instance ? LevelManager::Instance->CurrentLevelIndex() : 0;
    return j.dump();
}

// "?balls=N" turns the page into a measuring stand, as the play benchmark does natively: N balls
// on sturdy bricks that are rebuilt before the field empties, with a save that lives in memory
// so the player's own progress is never touched.
struct BallStand {
    int balls = 0;
    bool stocked = false;

    void AfterFrame(sl::Engine& engine) {
        auto* bricks = engine.scene().FindObjectOfType<BricksController>();
        auto* fleet = engine.scene().FindObjectOfType<BallsController>();
        BricksShape* shape = bricks ? bricks->GetCurrentBrickShape() : nullptr;
        if (!shape || !fleet) return;
        if (!stocked) {
            stocked = true;
            shape->MaxHits = std::max(60, balls);
            shape->RebuildBricks();
            for (int i = 0; i < balls; ++i)
                fleet->CreateNewBall();
        } else if (shape->GetBricksDestroyedCount() * 4 >= shape->BricksCount) {
            shape->RebuildBricks();
        }
    }
};

// A page whose game cannot start says so: aborting makes it show the last line printed, where
// a plain return from main would leave it blank.
[[noreturn]] void Stop() {
    std::fflush(stderr);
    std::abort();
}

int ParseBallCount(const std::string& text) {
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != text.npos) {
        return 0;
    }
    return std::stoi(text);
}

}  // namespace

int main() {
    std::string error;
    auto levels = LoadLevelList(SHATTERLOOP_ASSET_DIR "/levels", error);
    if (!levels) {
        std::fprintf(stderr, "shatterloop: %s\n", error.c_str());
        Stop();
    }

    auto engine = std::make_unique<sl::Engine>();
    engine->random().Seed(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    const int standBalls = ParseBallCount(sl::PageQueryParameter("balls"));
    if (standBalls == 0) {
        engine->SetStore(std::make_unique<sl::KeyValueStore>(sl::MakeLocalStorageBackend(
            kSaveItem, [](const std::string& line) { sl::Log::Error(line); },
            [](const std::string& line) { sl::Log::Warning(line); })));
        CheckStoredValues(engine->store());
    }
    engine->services().haptics = std::make_unique<sl::WebHaptics>();

    GameClips clips = MakeGameClips();
    engine->SetSceneList(MakeSceneList(*levels, clips, SceneOptions{}));
    engine->LoadScene(0);

    sl::WebOptions options;
    options.art = MakeGameArt();
    sl::Engine* e = engine.get();
    options.stateJson = [e] { return StateJson(*e); };
    if (standBalls > 0) {
        auto stand = std::make_shared<BallStand>();
        stand->balls = standBalls;
        options.afterFrame = [e, stand] { stand->AfterFrame(*e); };
    }
    if (!sl::RunWeb(std::move(engine), std::move(options))) Stop();
    return 0;
}
