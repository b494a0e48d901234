// Timed sequences: waits on scaled game time, next-frame waits, and their end with their object.
#include <gtest/gtest.h>

#include "test_support.h"

using namespace sltest;

namespace {

// Serves as the probe for most tests here. Both sequences append to the same marks, so the length
// of marks tells how far all sequences started on this part have got.
class Sequencer : public sl::Component {
  public:
    std::vector<double> marks;  // game time at each step
    // Takes the list by value so that the sequence holds its own copy. A reference to the caller's
    // braced list would dangle once the first wait suspends. One mark is made before any wait, so
    // n finished waits leave n + 1 marks.
    sl::Routine Waits(std::vector<float> waits) {
        marks.push_back(engine().time().timeExact());
        for (float w : waits) {
            co_await sl::WaitForSeconds(w);
            marks.push_back(engine().time().timeExact());
        }
    }
    // Marks frame numbers rather than times, and makes none before the first wait.
    sl::Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await sl::NextFrame();
            marks.push_back(static_cast<double>(engine().time().frameCount()));
        }
    }
};

}  // namespace

class RoutineTest : public EngineTest {
  protected:
    Sequencer* seq = scene.CreateObject("seq")->AddComponent<Sequencer>();
};

TEST_F(RoutineTest, FirstStepsRunAtOnceThenResumeInTheFirstFrameAfterTheWait) {
    Frames(1);  // time = 1/60
    seq->StartCoroutine(seq->Waits({0.12f, 0.12f}));
    ASSERT_EQ(seq->marks.size(), 1u);
    // Seven more frames make eight in all.
    Frames(7);  // time 8/60 = 0.1333 > 1/60 + 0.12 = 0.1367? no: not yet
    EXPECT_EQ(seq->marks.size(), 1u);
    Frames(1);  // 9/60 = 0.15 >= 0.1367
    ASSERT_EQ(seq->marks.size(), 2u);
    EXPECT_NEAR(seq->marks[1], 9.0 / 60, 1e-9);
    // The second wait counts from the resume at 0.15, so it is due at 0.27: 16/60 = 0.2667 is
    // still short.
    Frames(8);  // 17/60 = 0.2833 >= 0.15 + 0.12
    EXPECT_EQ(seq->marks.size(), 3u);
}

// Three seconds are exactly 180 frames of 1/60 s. Summed in floating point they may land a hair
// under 3, and a bare comparison would then resume a frame late.
TEST_F(RoutineTest, AWaitThatIsAWholeNumberOfFramesDoesNotSlip) {
    seq->StartCoroutine(seq->Waits({3.0f}));
    Frames(179);
    EXPECT_EQ(seq->marks.size(), 1u);
    Frames(1);
    EXPECT_EQ(seq->marks.size(), 2u) << "resumed in the frame at which 3 s have passed";
}

TEST_F(RoutineTest, NextFrameResumesInEachFollowingFrame) {
    seq->StartCoroutine(seq->Frames(3));
    Frames(3);
    EXPECT_EQ(seq->marks, (std::vector<double>{1, 2, 3}));
}

TEST_F(RoutineTest, ZeroWaitStillYieldsAFrame) {
    seq->StartCoroutine(seq->Waits({0.f}));
    EXPECT_EQ(seq->marks.size(), 1u);
    Frames(1);
    EXPECT_EQ(seq->marks.size(), 2u);
}

TEST_F(RoutineTest, TimeScaleZeroFreezesWaits) {
    seq->StartCoroutine(seq->Waits({0.5f}));
    // Half of the wait passes here. The two frozen seconds must add nothing, and the last 0.3 s
    // covers the 0.25 s still owed.
    RunSeconds(0.25);
    engine.time().SetTimeScale(0);
    RunSeconds(2);
    EXPECT_EQ(seq->marks.size(), 1u);
    engine.time().SetTimeScale(1);
    RunSeconds(0.3);
    EXPECT_EQ(seq->marks.size(), 2u) << "resumes where it stood";
}

TEST_F(RoutineTest, EndsWhenItsObjectIsSwitchedOffOrRemoved) {
    seq->StartCoroutine(seq->Waits({0.1f, 0.1f}));
    Sequencer* other = scene.CreateObject("other")->AddComponent<Sequencer>();
    other->StartCoroutine(other->Waits({0.1f, 0.1f}));
    seq->gameObject().SetActive(false);
    scene.Destroy(&other->gameObject());
    // One frame is far short of the 0.1 s waits, so a count of zero comes from the switch-off and
    // the removal, not from sequences running out. The pointer other must not be used after this.
    Frames(1);
    EXPECT_EQ(scene.routineCount(), 0u);
    seq->gameObject().SetActive(true);
    // Long enough for both waits, so a revived sequence would have left three marks.
    RunSeconds(1);
    EXPECT_EQ(seq->marks.size(), 1u) << "switching back on does not revive it";
}

TEST_F(RoutineTest, ManySideBySideAndStoppable) {
    for (int i = 0; i < 100; ++i)
        seq->StartCoroutine(seq->Waits({0.05f * static_cast<float>(i % 5 + 1)}));
    sl::RoutineId last = seq->StartCoroutine(seq->Waits({0.01f}));
    seq->StopCoroutine(last);
    RunSeconds(0.3);
    // The hundred sequences leave two marks each, their longest wait being 0.25 s. The stopped one
    // leaves only its starting mark: 200 + 1.
    EXPECT_EQ(seq->marks.size(), 201u);
    EXPECT_EQ(scene.routineCount(), 0u);
}

namespace {
class SelfStopper : public sl::Component {
  public:
    int after = 0;
    sl::Routine Run() {
        co_await sl::NextFrame();
        // The sequence's own state must outlive this call, since the body runs on to its next
        // wait. The first increment therefore happens and the second never does.
        gameObject().SetActive(false);  // ends this very sequence while it runs
        ++after;
        co_await sl::NextFrame();
        ++after;
    }
};
}  // namespace

TEST_F(RoutineTest, ASequenceMaySwitchOffItsOwnObject) {
    auto* s = scene.CreateObject("s")->AddComponent<SelfStopper>();
    s->StartCoroutine(s->Run());
    Frames(3);
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(scene.routineCount(), 0u);
}

TEST(RoutineClockTest, WaitsAreMeasuredOnTheSequencesOwnSceneWhileAnotherEngineIsCurrent) {
    sl::Engine mine;
    mine.RunFrame(1.0);  // this scene's clock stands at 1 s
    sl::Engine later;    // made last, so the current engine outside a frame
    // Sets the clocks apart, 5 s against 1 s. A wait wrongly begun on this clock would be due at
    // 7.5 s, and the mark expected at 4 s would be missing.
    for (int i = 0; i < 5; ++i)
        later.RunFrame(1.0);
    ASSERT_EQ(sl::Engine::Current(), &later);
    auto* seq = mine.scene().CreateObject("seq")->AddComponent<Sequencer>();
    seq->StartCoroutine(seq->Waits({2.5f}));
    mine.RunFrame(1.0);
    mine.RunFrame(1.0);
    EXPECT_EQ(seq->marks.size(), 1u) << "3 s is short of 1 + 2.5 s on its own clock";
    mine.RunFrame(1.0);
    ASSERT_EQ(seq->marks.size(), 2u);
    EXPECT_NEAR(seq->marks[1], 4.0, 1e-9);
}
