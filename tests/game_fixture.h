// Game-scene fixture: a real level scene built from level data written in the test or from the
// shipped files, with ways to reach the controllers, press buttons and wait; no expectations.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/level_file.h"
#include "app/level_scene.h"
#include "core/game_controller.h"
#include "core/game_states.h"
#include "core/increment_system.h"
#include "core/level_manager.h"
#include "core/stored_keys.h"
#include "core/upgrade_button.h"
#include "hud/main_canvas.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/canvas.h"
#include "playfield/audio_manager.h"
#include "playfield/ball.h"
#include "playfield/balls_controller.h"
#include "playfield/brick.h"
#include "playfield/bricks_controller.h"
#include "test_support.h"

namespace sltest {

// One row of `bricks` bricks, all with `maxHits` hit points.
inline ShapeData RowShape(const std::string& name, int bricks, int maxHits) {
    ShapeData s;
    s.name = name;
    s.maxHits = maxHits;
    s.columns = bricks;
    s.rows = 1;
    for (int i = 0; i < bricks; ++i)
        s.cells.push_back({i, 0});
    return s;
}

// A level whose three tracks all start at `price` and grow by `multiplier`.
inline LevelData TestLevel(std::vector<ShapeData> shapes, float price = 100,
                           float multiplier = 1.12f) {
    LevelData level;
    level.file = "test.json";
    level.name = "Test";
    level.ballColor[0] = 0.2f;
    level.ballColor[1] = 0.4f;
    level.ballColor[2] = 0.6f;
    level.ballColor[3] = 1.0f;
    level.add = level.power = level.income = TrackData{price, multiplier};
    level.shapes = std::move(shapes);
    return level;
}

inline sl::Color BallColorOf(const LevelData& level) {
    return {level.ballColor[0], level.ballColor[1], level.ballColor[2], level.ballColor[3]};
}

class GameSceneTest : public EngineTest {
  protected:
    // Keeps the singleton lookups' lines off the test output; tests may read it.
    sl::LogCapture logged;
    GameClips clips = MakeGameClips();

    // Builds the scene list from `levels` and loads scene `index`, as the game does at launch.
    // Values put into engine.store() beforehand act as the save of an earlier run.
    void Load(const std::vector<LevelData>& levels, int index = 0) {
        engine.SetSceneList(MakeSceneList(levels, clips, {}));
        engine.LoadScene(index);
    }
    void Load(const LevelData& level) { Load(std::vector<LevelData>{level}); }
    // Starts over on a clean save that holds only what `save` writes, then loads `level`;
    // lets one test walk through a table of earlier runs.
    void FreshStart(const LevelData& level,
                    const std::function<void(sl::KeyValueStore&)>& save = {}) {
        engine.SetStore(sl::MakeMemoryStore());
        if (save) save(engine.store());
        // As the game does with the save it opens.
        CheckStoredValues(engine.store());
        Load(level);
    }
    // The default test scene: one shape of eight bricks with four hit points each.
    void LoadDefault() { Load(TestLevel({RowShape("Row", 8, 4)})); }

    GameController& gc() { return *GameController::Instance(); }
    BallsController& fleet() { return *BallsController::Instance(); }
    BricksController& bricks() { return *BricksController::Instance(); }
    MainCanvas& canvas() { return *MainCanvas::Instance(); }
    // The world point under the centre of the screen, on the field.
    sl::Vec3 ScreenCentreOnField() {
        sl::Vec3 cam = scene.FindObject("Main Camera")->transform().position();
        return {cam.x, 0, cam.z};
    }
    IncrementSystem& addTrack() { return *gc().AddIncrementSystem; }
    IncrementSystem& powerTrack() { return *gc().PowerIncrementSystem; }
    IncrementSystem& incomeTrack() { return *gc().IncomeIncrementSystem; }

    std::vector<Brick*> CurrentBricks() {
        BricksShape* shape = bricks().GetCurrentBrickShape();
        return shape ? shape->Bricks() : std::vector<Brick*>{};
    }
    std::vector<Ball*> BallsInPlay() {
        std::vector<Ball*> out;
        for (const auto& b : fleet().Balls())
            if (b) out.push_back(b.Get());
        return out;
    }

    double Now() { return engine.time().timeExact(); }
    // Runs frames until game time has reached `t` (the frame that crosses it included).
    void RunUntil(double t, double dt = kFrame) {
        while (Now() < t - 1e-9)
            engine.RunFrame(dt);
    }

    // The screen pixel at the centre of a widget, as a finger would aim at it.
    static sl::Vec2 ScreenCentreOf(const sl::GameObject& widget) {
        auto* rt = widget.GetComponent<sl::RectTransform>();
        sl::Vec2 c[4];
        rt->GetWorldCorners(c);
        return rt->canvas()->CanvasToScreen({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    }
    // A press and a release on the widget, each applied at the start of its own frame.
    void Press(const sl::GameObject& widget) {
        sl::Vec2 at = ScreenCentreOf(widget);
        engine.input().QueuePointerDown(at);
        engine.RunFrame(kFrame);
        engine.input().QueuePointerUp(at);
        engine.RunFrame(kFrame);
    }
    void Press(UpgradeButton& b) { Press(b.gameObject()); }

    // A point of the play field that no widget covers.
    static constexpr sl::Vec2 kFieldPoint{540, 900};
    void FingerDown() { engine.input().QueuePointerDown(kFieldPoint); }
    void FingerUp() { engine.input().QueuePointerUp(kFieldPoint); }

    // Breaks every switched-on brick of the current shape, as if balls had destroyed them.
    void BreakCurrentShape() {
        for (Brick* b : CurrentBricks())
            b->ApplyDamageHit(b->HitCount, {b->transform().position(), {0, 0, -1}});
    }

    // Sound objects alive under the sound player.
    std::vector<sl::AudioSource*> Sounds() {
        std::vector<sl::AudioSource*> out;
        if (AudioManager* am = AudioManager::Instance.Get()) {
            for (sl::Transform* t : am->transform().children())
                if (auto* s = t->gameObject().GetComponent<sl::AudioSource>();
                    s && t->gameObject().name() != "BGMusic")
                    out.push_back(s);
        }
        return out;
    }
    int SoundsStarted() { return engine.audio().playsStarted(); }
    int HapticPulses() { return engine.services().haptics->mediumImpacts(); }

    // Objects named `name` at the top of the scene (effects are made there).
    int RootsNamed(const std::string& name) {
        int n = 0;
        for (sl::GameObject* o : scene.RootObjects())
            n += o->name() == name && !o->destroyPending() ? 1 : 0;
        return n;
    }
    // Children of the in-play display named `name` (income labels, coins).
    std::vector<sl::GameObject*> PlayUiChildren(const std::string& name) {
        std::vector<sl::GameObject*> out;
        for (sl::Transform* t : canvas().m_GamePlayUI->transform().children())
            if (t->gameObject().name() == name && !t->gameObject().destroyPending())
                out.push_back(&t->gameObject());
        return out;
    }
};

inline ::testing::AssertionResult NearVec(sl::Vec3 a, sl::Vec3 b, float eps = 1e-4f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps && std::fabs(a.z - b.z) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}
inline ::testing::AssertionResult NearVec2(sl::Vec2 a, sl::Vec2 b, float eps = 1e-3f) {
    if (std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << a.x << ", " << a.y << ") is not (" << b.x << ", " << b.y << ")";
}

}  // namespace sltest
