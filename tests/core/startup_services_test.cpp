// Start-up of the analytics and social-platform services, and pausing while the game is hidden.
#include <gtest/gtest.h>

#include "core/startup_services.h"
#include "test_support.h"

using namespace sltest;

// Creates the service initialisers as scene components and reads the effect from the engine's
// analytics and social services. Initialisation happens while the component is being added, so the
// counters can be checked straight away, and a service must be made unavailable before the
// component exists. The later tests repeat scene loads to count surviving copies, and report
// visibility changes to see a timed coroutine stop and go on.
class StartupServicesTest : public EngineTest {
  protected:
    FBInitializer* MakeFb() {
        return scene.CreateObject("FBInitializer")->AddComponent<FBInitializer>();
    }
    sl::SocialSdk& sdk() { return *engine.services().social; }
};

TEST_F(StartupServicesTest, AnalyticsInitialisesOncePerObject) {
    scene.CreateObject("GA")->AddComponent<GAInitializer>();
    scene.CreateObject("GA2")->AddComponent<GAInitializer>();
    EXPECT_EQ(engine.services().analytics->initializeCalls(), 2);
}

TEST_F(StartupServicesTest, SocialSdkInitialisesThenActivatesAndSurvivesLoads) {
    FBInitializer* fb = MakeFb();
    EXPECT_TRUE(sdk().initialized());
    EXPECT_EQ(sdk().activations(), 1);
    EXPECT_TRUE(fb->gameObject().dontDestroyOnLoad());
    // Already initialised: a second one only activates the app again.
    MakeFb();
    EXPECT_EQ(sdk().activations(), 2);
}

TEST_F(StartupServicesTest, EachSceneLoadsCopyActivatesAgainAndOnlyTheFirstSurvives) {
    FBInitializer* first = MakeFb();
    sl::Ref<FBInitializer> survivor(first);
    for (int load = 1; load <= 5; ++load) {
        // Imitates a scene load by hand: clear what is not kept, let the scene add its own copy,
        // then run a frame so that removals take effect before anything is counted.
        scene.ClearForSceneLoad();
        MakeFb();
        Frames(1);
        // One activation from the first object plus one per load, so 6 after the fifth.
        EXPECT_EQ(sdk().activations(), 1 + load);
    }
    int copies = 0;
    for (sl::GameObject* o : scene.RootObjects())
        copies += o->GetComponent<FBInitializer>() ? 1 : 0;
    EXPECT_EQ(copies, 1) << "one more kept per load would grow without end";
    EXPECT_TRUE(survivor);
}

TEST_F(StartupServicesTest, AFailedInitialisationLogsOneLineAndDoesNotActivate) {
    sdk().SetAvailable(false);
    sl::LogCapture log;
    MakeFb();
    EXPECT_EQ(sdk().activations(), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    // An unavailable service is reported as information, not as an error.
    EXPECT_EQ(log.lines[0].level, sl::LogLevel::Info);
    EXPECT_TRUE(log.Contains("failed to initialise"));
}

namespace {
class Waiter : public sl::Component {
  public:
    bool done = false;
    sl::Routine Run() {
        co_await sl::WaitForSeconds(1.0f);
        done = true;
    }
};
}  // namespace

TEST_F(StartupServicesTest, HidingTheGameFreezesTimeAndShowingItResumes) {
    MakeFb();
    auto* w = scene.CreateObject("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Run());
    RunSeconds(0.5);
    sdk().ReportVisibility(false);
    EXPECT_EQ(engine.time().timeScale(), 0.f);
    // Far longer than the one-second wait, so the coroutine would finish here if hidden time
    // counted.
    RunSeconds(5);
    EXPECT_FALSE(w->done) << "a waiting sequence stands still while hidden";
    sdk().ReportVisibility(true);
    EXPECT_EQ(engine.time().timeScale(), 1.f);
    // Visible time is now 0.5 + 0.45 = 0.95 s, just short of the wait; the next 0.1 s brings it to
    // 1.05 s and past it.
    RunSeconds(0.45);
    EXPECT_FALSE(w->done);
    RunSeconds(0.1);
    EXPECT_TRUE(w->done) << "and resumes where it stood";
}
