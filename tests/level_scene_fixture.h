// The game-scene fixture on the shipped levels: loads them once and starts the game as it does
// at launch, for tests of the screens and widgets placed in the real scenes.
#pragma once

#include "game_fixture.h"

namespace sltest {

class LevelSceneTest : public GameSceneTest {
  protected:
    std::vector<LevelData> levels;

    void SetUp() override {
        std::string error;
        auto loaded = LoadLevelList(SHATTERLOOP_ASSET_DIR "/levels", error);
        ASSERT_TRUE(loaded) << error;
        levels = *loaded;
        engine.random().Seed(7);
    }
    // Builds the scene list and loads scene 0, as the game does at start, then one frame.
    void Start(SceneOptions options = {}) {
        engine.SetSceneList(MakeSceneList(levels, clips, options));
        engine.LoadScene(0);
        Frames(1);
    }
    void Press(sl::RectTransform* rt) {
        ASSERT_NE(rt, nullptr);
        GameSceneTest::Press(rt->gameObject());
    }
    MainCanvas* Canvas() { return &canvas(); }
};

}  // namespace sltest
