// Builds the engine the game runs in and fills its scene list; the host is the caller's.
#include "app/boot.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "app/level_file.h"
#include "core/stored_keys.h"
#include "playfield/balls_controller.h"
#include "playfield/bricks_controller.h"
#include "playfield/bricks_shape.h"

// Takes a caller's options to a running first level, and keeps a level busy for measuring. The
// level files are read first, so a failure returns null before the save is opened. Seed, store,
// services and scene list all go into the engine before LoadScene(0), because the first scene
// starts with them in place. Once frames run, BallStand::AfterFrame waits for a shape and a fleet,
// stocks the field once, and leaves later frames to RenewWornShape.
std::unique_ptr<sl::Engine> BootGame(BootOptions options, std::string& error) {
    auto levels = LoadLevelList(options.levelsDir, error);
    if (!levels) return nullptr;

    auto engine = std::make_unique<sl::Engine>();
    engine->random().Seed(
        options.seed
            ? *options.seed
            : static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    if (options.openSave) {
        engine->SetStore(options.openSave());
        CheckStoredValues(engine->store());
    }
    engine->services() = std::move(options.services);
    engine->SetSceneList(MakeSceneList(*levels, MakeGameClips(), options.scene));
    engine->LoadScene(0);
    return engine;
}

void RenewWornShape() {
    BricksController* bricks = BricksController::Instance();
    BricksShape* shape = bricks ? bricks->GetCurrentBrickShape() : nullptr;
    // Multiplying instead of dividing keeps the quarter exact in whole numbers: of 40 bricks the
    // tenth loss gives 10 * 4 >= 40 and rebuilds, the ninth gives 36 and does not.
    if (shape && shape->GetBricksDestroyedCount() * 4 >= shape->BricksCount) {
        shape->RebuildBricks();
    }
}

void BallStand::AfterFrame() {
    if (stocked_) {
        RenewWornShape();
        return;
    }
    BricksController* bricks = BricksController::Instance();
    BallsController* fleet = BallsController::Instance();
    BricksShape* shape = bricks ? bricks->GetCurrentBrickShape() : nullptr;
    if (!shape || !fleet) return;
    stocked_ = true;
    shape->MaxHits = std::max(60, balls_);
    shape->RebuildBricks();
    for (int i = 0; i < balls_; ++i)
        fleet->CreateNewBall();
}
