// The scene list, loading by build index at the frame's safe point, and survivors of loads.
#include <gtest/gtest.h>

#include "test_support.h"

using namespace sltest;

// Each of the three builders notes its index in built and creates a root named after it, so a test
// can tell which scenes were built, in what order, and whose objects are present.
class SceneLoadTest : public EngineTest {
  protected:
    std::vector<int> built;
    void SetUp() override {
        std::vector<sl::SceneEntry> list;
        for (int i = 0; i < 3; ++i) {
            list.push_back({"level" + std::to_string(i), [this, i](sl::Scene& s) {
                                built.push_back(i);
                                s.CreateObject("root" + std::to_string(i))->AddComponent<Probe>();
                            }});
        }
        engine.SetSceneList(std::move(list));
    }
};

TEST_F(SceneLoadTest, LoadOutsideAFrameIsImmediate) {
    EXPECT_EQ(engine.sceneCount(), 3);
    engine.LoadScene(1);
    EXPECT_EQ(engine.activeSceneIndex(), 1);
    EXPECT_EQ(engine.activeSceneName(), "level1");
    EXPECT_NE(scene.FindObject("root1"), nullptr);
}

TEST_F(SceneLoadTest, LoadInsideAFrameWaitsForTheSafePointAndKeepsSurvivors) {
    engine.LoadScene(0);
    sl::GameObject* keeper = scene.CreateObject("keeper");
    sl::GameObject* keeperChild = scene.CreateObject("child", &keeper->transform());
    scene.DontDestroyOnLoad(keeperChild);  // marks the whole tree from its root
    // Unlike a plain pointer, the Ref can still be asked after the load has destroyed its object:
    // it then turns false.
    sl::Ref<sl::GameObject> oldRoot(scene.FindObject("root0"));
    bool stillThereInFrame = false;
    auto* p = scene.FindObject("root0")->GetComponent<Probe>();
    // Runs inside the frame: right after the request the old root must still exist and index 0
    // still be active.
    p->onUpdate = [&](Probe&) {
        engine.LoadScene(2);
        stillThereInFrame = static_cast<bool>(oldRoot) && engine.activeSceneIndex() == 0;
    };
    Frames(1);
    EXPECT_TRUE(stillThereInFrame);
    EXPECT_FALSE(oldRoot);
    EXPECT_EQ(engine.activeSceneIndex(), 2);
    EXPECT_EQ(built, (std::vector<int>{0, 2}));
    EXPECT_NE(scene.FindObject("keeper"), nullptr);
    EXPECT_NE(scene.FindObject("child"), nullptr);
    EXPECT_NE(scene.FindObject("root2"), nullptr);
}

TEST_F(SceneLoadTest, OutOfRangeIsRefusedWithAnError) {
    engine.LoadScene(0);
    // Valid indices are 0 to 2, so 3 and -1 miss by one on either side; each logs one error and
    // leaves scene 0 active.
    sl::LogCapture capture;
    engine.LoadScene(3);
    engine.LoadScene(-1);
    EXPECT_EQ(engine.activeSceneIndex(), 0);
    EXPECT_EQ(capture.Count("cannot load scene"), 2);
}
