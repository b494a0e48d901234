// The scene-singleton lookup and the game state holder.
#include <gtest/gtest.h>

#include "core/game_states.h"
#include "core/singleton.h"
#include "test_support.h"

using namespace sltest;

namespace {
// Exercises the lookup behind Instance() with a minimal singleton that counts its Awake calls, and
// then with GameStates. A lookup returns the object found in the scene, creates one if there is
// none, or gives null once quitting is marked. The captured log lines tell these paths apart, so
// each capture is opened after the setup whose messages should not count. A repeated lookup
// returns the known object without logging again.
class Keeper : public Singleton<Keeper> {
  public:
    int awakes = 0;
    void Awake() override { ++awakes; }
};
}  // namespace

// Loads an empty scene before each test, so lookups start with no Keeper present and LoadScene(0)
// can be called again to reload.
class SingletonTest : public EngineTest {
  protected:
    void SetUp() override {
        engine.SetSceneList({{"a", [](sl::Scene&) {}}});
        engine.LoadScene(0);
    }
};

TEST_F(SingletonTest, OneInTheSceneIsFoundAndLoggedOnce) {
    Keeper* k = scene.CreateObject("TheKeeper")->AddComponent<Keeper>();
    sl::LogCapture capture;
    EXPECT_EQ(Keeper::Instance(), k);
    EXPECT_EQ(Keeper::Instance(), k);
    // Two lookups but one line: the second is answered from the instance already known, without a
    // new search.
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].text, "[Singleton] Using instance already created: TheKeeper");
}

TEST_F(SingletonTest, TwoGiveOneErrorAndTheFirst) {
    Keeper* first = scene.CreateObject("one")->AddComponent<Keeper>();
    scene.CreateObject("two")->AddComponent<Keeper>();
    sl::LogCapture capture;
    EXPECT_EQ(Keeper::Instance(), first);
    EXPECT_EQ(Keeper::Instance(), first);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].level, sl::LogLevel::Error);
    EXPECT_EQ(capture.lines[0].text,
              "[Singleton] Something went really wrong  - there should never be more than 1 "
              "singleton! Reopenning the scene might fix it.");
}

TEST_F(SingletonTest, NoneCreatesOneThatSurvivesLoads) {
    sl::LogCapture capture;
    Keeper* k = Keeper::Instance();
    ASSERT_NE(k, nullptr);
    // Awake has already run when Instance() returns, so a caller can use the new object at once,
    // without waiting for a frame.
    EXPECT_EQ(k->awakes, 1) << "creation step ran inside the lookup";
    EXPECT_EQ(k->gameObject().name(), "~Keeper");
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].text,
              "[Singleton] An instance of Keeper is needed in the scene, so '~Keeper (GameObject)' "
              "was created with DontDestroyOnLoad.");
    engine.LoadScene(0);
    EXPECT_EQ(Keeper::Instance(), k);
    // Still the creation line alone: the reload neither made a second object nor caused a new
    // search.
    EXPECT_EQ(capture.lines.size(), 1u);
}

TEST_F(SingletonTest, AfterAReloadTheNewScenesObjectIsFound) {
    engine.SetSceneList({{"a", [](sl::Scene& s) { s.CreateObject("K")->AddComponent<Keeper>(); }}});
    engine.LoadScene(0);
    // A Ref turns false when its object is destroyed, so it can be tested after the reload, where
    // a raw pointer would dangle.
    sl::Ref<Keeper> before(Keeper::Instance());
    engine.LoadScene(0);
    EXPECT_FALSE(before);
    sl::LogCapture capture;
    Keeper* after = Keeper::Instance();
    EXPECT_NE(after, nullptr);
    // The log line shows that a real search took place, as a remembered instance would have been
    // returned silently.
    EXPECT_TRUE(capture.Contains("Using instance already created: K"));
}

TEST_F(SingletonTest, QuittingReturnsNullWithAWarning) {
    MarkApplicationQuitting();
    sl::LogCapture capture;
    EXPECT_EQ(Keeper::Instance(), nullptr);
    EXPECT_EQ(capture.lines.at(0).text,
              "[Singleton] Instance 'Keeper' already destroyed on application quit. Won't create "
              "again - returning null.");
    // Lifts the quitting mark so that it cannot make later lookups return null.
    ClearApplicationQuitting();
}

TEST_F(SingletonTest, QuittingWinsOverAnInstanceAlreadyKnown) {
    ASSERT_NE(Keeper::Instance(), nullptr);
    MarkApplicationQuitting();
    sl::LogCapture capture;
    EXPECT_EQ(Keeper::Instance(), nullptr);
    EXPECT_TRUE(capture.Contains("already destroyed on application quit"));
    ClearApplicationQuitting();
    // The mark blocks lookups just while it is set. The check asks for an instance, not for the
    // same one as before.
    EXPECT_NE(Keeper::Instance(), nullptr);
}

TEST_F(SingletonTest, AKnownInstanceRemovedAtTheEndOfAFrameIsSoughtAgain) {
    Keeper* first = scene.CreateObject("first")->AddComponent<Keeper>();
    ASSERT_EQ(Keeper::Instance(), first);
    scene.Destroy(&first->gameObject());
    EXPECT_EQ(Keeper::Instance(), first) << "still there until the frame ends";
    // Created while the first is still waiting to be removed, so the frame that follows leaves
    // exactly one Keeper to find.
    Keeper* second = scene.CreateObject("second")->AddComponent<Keeper>();
    Frames(1);
    sl::LogCapture capture;
    EXPECT_EQ(Keeper::Instance(), second);
    EXPECT_TRUE(capture.Contains("Using instance already created: second"));
}

TEST_F(SingletonTest, GameStatesIsCreatedInMenuState) {
    GameStates* gs = GameStates::Instance();
    ASSERT_NE(gs, nullptr);
    // The name has no "~" in front, unlike the object that the lookup creates for Keeper.
    EXPECT_EQ(gs->gameObject().name(), "GameStates");
    EXPECT_EQ(gs->CurrentGameStates(), EGameStates::MENU);
    EXPECT_EQ(static_cast<int>(EGameStates::GAMEPlAY), 1);
    EXPECT_EQ(GameStates::Instance(), gs);
    engine.LoadScene(0);
    // The earlier pointer is not compared or used here, since its object may have gone with the
    // old scene.
    EXPECT_NE(GameStates::Instance(), nullptr) << "not kept across loads, found or made again";
}
