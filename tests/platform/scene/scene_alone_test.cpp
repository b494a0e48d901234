// The bottom floor runs with no engine above it: a scene given a clock, a random source and a
// screen, stepped by hand, and the services table the engine fills as it wires a scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene.h"

namespace {

// Records the scene time at each step of a sequence of waits.
class Waiter : public sl::Component {
  public:
    std::vector<double> marks;
    sl::Routine Waits(float first, float second) {
        const sl::Time& clock = gameObject().scene().time();
        marks.push_back(clock.timeExact());
        co_await sl::WaitForSeconds(first);
        marks.push_back(clock.timeExact());
        co_await sl::NextFrame();
        marks.push_back(clock.timeExact());
        co_await sl::WaitForSeconds(second);
        marks.push_back(clock.timeExact());
    }
};

class SceneAloneTest : public ::testing::Test {
  protected:
    sl::Time time;
    sl::Random random{3};
    sl::Screen screen;
    sl::Scene scene{time, random, screen};

    // One frame of 0.1 s: the clock, then the scene's steps in the engine's order.
    void Frame() {
        time.BeginFrame(0.1);
        scene.RunPendingStarts();
        scene.RunUpdate();
        scene.RunRoutines();
        scene.ProcessDestroys();
    }
};

}  // namespace

TEST_F(SceneAloneTest, SequencesWaitOnTheClockTheSceneWasGiven) {
    auto* w = scene.CreateObject("waiter")->AddComponent<Waiter>();
    w->StartCoroutine(w->Waits(0.25f, 0.3f));
    ASSERT_EQ(w->marks, (std::vector<double>{0}));
    Frame();
    Frame();
    EXPECT_EQ(w->marks.size(), 1u) << "0.2 s is short of 0.25 s";
    Frame();  // 0.3 s
    ASSERT_EQ(w->marks.size(), 2u);
    Frame();  // the next frame, 0.4 s
    ASSERT_EQ(w->marks.size(), 3u);
    Frame();
    Frame();
    EXPECT_EQ(w->marks.size(), 3u) << "0.6 s is short of 0.4 + 0.3 s";
    Frame();
    ASSERT_EQ(w->marks.size(), 4u);
    EXPECT_NEAR(w->marks[1], 0.3, 1e-9);
    EXPECT_NEAR(w->marks[2], 0.4, 1e-9);
    EXPECT_NEAR(w->marks[3], 0.7, 1e-9);
    EXPECT_EQ(scene.routineCount(), 0u) << "a finished sequence is dropped";
}

TEST_F(SceneAloneTest, ReachesTheClockRandomSourceAndScreenItWasGiven) {
    EXPECT_EQ(&scene.time(), &time);
    EXPECT_EQ(&scene.random(), &random);
    screen.width = 640;
    EXPECT_EQ(scene.screen().width, 640);
}

TEST_F(SceneAloneTest, AServiceIsFoundByItsTypeAndProvidingAgainReplacesIt) {
    struct Device {
        int n;
    };
    struct Other {
        int n;
    };
    Device first{1}, second{2};
    Other other{3};
    scene.Provide(&first);
    scene.Provide(&other);
    EXPECT_EQ(scene.Service<Device>().n, 1);
    EXPECT_EQ(scene.Service<Other>().n, 3);
    scene.Provide(&second);
    EXPECT_EQ(scene.Service<Device>().n, 2);
    EXPECT_EQ(scene.Service<Other>().n, 3);
}

TEST_F(SceneAloneTest, FramePassesRunInOrderBeforeTheFrameStepsUntilTakenAway) {
    std::vector<std::string> journal;
    struct Pass : sl::FramePass {
        std::vector<std::string>* journal;
        std::string name;
        Pass(std::vector<std::string>* j, std::string n) : journal(j), name(std::move(n)) {}
        void RunFramePass() override { journal->push_back(name); }
    };
    struct Stepper : sl::Component {
        std::vector<std::string>* journal = nullptr;
        void Update() override { journal->push_back("step"); }
    };
    scene.CreateObject("a")->AddComponent<Stepper>()->journal = &journal;
    Pass first(&journal, "first"), second(&journal, "second");
    scene.AddFramePass(&first);
    scene.AddFramePass(&second);
    Frame();
    scene.RemoveFramePass(&first);
    Frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"first", "second", "step", "second", "step"}));
}
