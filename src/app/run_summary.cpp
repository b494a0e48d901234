// Reads the scene's controllers for the end-of-run summary and the web page's state.
#include "app/run_summary.h"

#include "core/game_controller.h"
#include "core/level_manager.h"
#include "playfield/balls_controller.h"
#include "playfield/bricks_controller.h"

// Looks up the controllers in the engine's current scene on each call and copies their figures
// into a JSON object that keeps insertion order; RunSummaryJson puts the run's totals in front and
// dumps both as text.
nlohmann::ordered_json GameStateJson(sl::Engine& engine) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    sl::Scene& scene = engine.scene();
    auto* gc = scene.FindObjectOfType<GameController>();
    auto* balls = scene.FindObjectOfType<BallsController>();
    auto* bricks = scene.FindObjectOfType<BricksController>();
    if (gc) {
        j["money"] = gc->MoneyTotalIncome;
        j["collectedMoney"] = gc->CollectedMoney;
        // The "tracks" object comes into being with the first track that is set, so with none the
        // key is absent rather than empty.
        auto track = [&](const char* name, IncrementSystem* t) {
            if (t) j["tracks"][name] = {{"level", t->GetLevel()}, {"price", t->GetPrice()}};
        };
        track("Add", gc->AddIncrementSystem.Get());
        track("Power", gc->PowerIncrementSystem.Get());
        track("Income", gc->IncomeIncrementSystem.Get());
    }
    if (balls) j["ballsInPlay"] = balls->BallsInPlay();
    if (bricks) {
        j["bricksDestroyed"] = bricks->BricksDestroyed();
        j["shapesFinished"] = bricks->ShapesFinished();
        j["shapeIndex"] = bricks->BricksShapeIndex;
    }
    // Written even without a LevelManager, so a 0 here does not prove that one exists.
    j["levelIndex"] = LevelManager::Instance ? LevelManager::Instance->CurrentLevelIndex() : 0;
    j["scene"] = engine.activeSceneIndex();
    // The level's own name tells which copy of the level files was played.
    if (engine.activeSceneIndex() >= 0) j["sceneName"] = engine.activeSceneName();
    return j;
}

std::string RunSummaryJson(sl::Engine& engine, double gameSeconds, long long frames) {
    nlohmann::ordered_json j;
    j["seconds"] = gameSeconds;
    j["frames"] = frames;
    // Merges at the top level, after seconds and frames; a state key with either name would
    // overwrite that total.
    j.update(GameStateJson(engine));
    return j.dump();
}
