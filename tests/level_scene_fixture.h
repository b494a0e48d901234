// A fixture that plays the shipped level scenes headless, with helpers to press widgets
// through the same input path a finger takes.
#pragma once

#include "app/game_app.h"
#include "app/level_file.h"
#include "app/level_scene.h"
#include "hud/main_canvas.h"
#include "platform/input/input.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/canvas.h"
#include "test_support.h"

namespace sltest {

class LevelSceneTest : public EngineTest {
  protected:
    std::vector<LevelData> levels;

    void SetUp() override {
        std::string error;
        auto loaded = LoadLevelList(SHATTERLOOP_ASSET_DIR "/levels", error);
        ASSERT_TRUE(loaded) << error;
        levels = *loaded;
        engine.random().Seed(7);
    }
    // Builds the scene list and loads scene 0, as the game does at start.
    void Start(SceneOptions options = {}) {
        engine.SetSceneList(MakeSceneList(levels, MakeGameClips(), options));
        engine.LoadScene(0);
        Frames(1);
    }
    // Presses and releases at the centre of a widget, one frame each.
    void Press(sl::RectTransform* rt) {
        ASSERT_NE(rt, nullptr);
        sl::Vec2 c[4];
        rt->GetWorldCorners(c);
        sl::Vec2 centre{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
        sl::Vec2 px = rt->canvas()->CanvasToScreen(centre);
        engine.input().QueuePointerDown(px);
        Frames(1);
        engine.input().QueuePointerUp(px);
        Frames(1);
    }
    MainCanvas* Canvas() { return MainCanvas::Instance(); }
};

}  // namespace sltest
