// The strict time limits of a level scene, tried at exactly their length and just past it, and
// the order of the random draws, checked against a twin of the engine's generator.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "hud/cheering_message.h"
#include "level_scene_fixture.h"

using namespace sltest;

namespace {

class ThresholdsAndDrawsTest : public LevelSceneTest {
  protected:
    // Loads scene 0 at time 0 of a fresh engine, so that frames of binary fractions keep the
    // scene clock exact.
    void LoadOnly() {
        engine.SetSceneList(MakeSceneList(levels, clips, {}));
        engine.LoadScene(0);
    }
    // Whether the cue sounded: it started a sound.
    bool Sounded(const std::function<void()>& cue) {
        const int before = SoundsStarted();
        cue();
        return SoundsStarted() > before;
    }
    sl::AudioSource* NewestSound() {
        std::vector<sl::AudioSource*> all = Sounds();
        return all.empty() ? nullptr : all.back();
    }
};

}  // namespace

TEST_F(ThresholdsAndDrawsTest, EachLimitHoldsAtExactlyItsLengthAndEndsJustPastIt) {
    struct Case {
        const char* what;
        // Readies the scene and brings the clock to exactly the limit's length.
        std::function<void()> reach;
        // True once the limit has passed (the boost is over, the cue plays again).
        std::function<bool()> passed;
    };
    const std::vector<Case> cases = {
        {"a finger release boosts the tap speed for 0.12 s",
         [this] {
             Start();
             FingerDown();
             Frames(1);
             // The release's own frame counts: 0.06 + 0.06 is exactly 0.12 in floats.
             FingerUp();
             Frames(2, 0.06);
         },
         [this] { return gc().GetTapGameSpeed() == gc().BaseTapGameSpeed; }},
        {"the haptic pulse waits more than 1 s after the last one",
         [this] {
             LoadOnly();
             Frames(3, 0.5);
             gc().PlayMediumHaptic();
             ASSERT_EQ(HapticPulses(), 1);
             Frames(2, 0.5);
         },
         [this] {
             const int before = HapticPulses();
             gc().PlayMediumHaptic();
             return HapticPulses() > before;
         }},
        {"the hit sound waits more than 0.1 s after the scene's load",
         [this] {
             LoadOnly();
             Frames(2, 0.05);
         },
         [this] { return Sounded([this] { gc().PlayBallBrickHit(); }); }},
        {"the break sound waits more than 0.1 s after the scene's load",
         [this] {
             LoadOnly();
             Frames(2, 0.05);
         },
         [this] { return Sounded([this] { gc().PlayBrickBreak(); }); }},
    };
    for (const Case& c : cases) {
        engine.SetStore(sl::MakeMemoryStore());
        c.reach();
        EXPECT_FALSE(c.passed()) << c.what << ": at exactly its length";
        Frames(1, 1.0 / 1024);
        EXPECT_TRUE(c.passed()) << c.what << ": just past it";
    }
}

TEST_F(ThresholdsAndDrawsTest, RandomDrawsComeInTheirOrderAndSpanTheirRanges) {
    struct Case {
        const char* what;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"a hit sound draws its pitch first and its volume second",
         [this] {
             sl::Random twin = engine.random();
             gc().PlayBallBrickHit();
             sl::AudioSource* s = NewestSound();
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->pitch, twin.Range(0.95f, 1.03f));
             EXPECT_EQ(s->volume, twin.Range(0.9f, 1.03f));
         }},
        {"a break sound draws its pitch first and its volume second",
         [this] {
             sl::Random twin = engine.random();
             gc().PlayBrickBreak();
             sl::AudioSource* s = NewestSound();
             ASSERT_NE(s, nullptr);
             EXPECT_EQ(s->pitch, twin.Range(0.95f, 1.03f));
             EXPECT_EQ(s->volume, twin.Range(0.9f, 1.03f));
         }},
        {"a new ball draws its start across the whole of -1..1",
         [this] {
             fleet().CreateNewBall();
             Ball* ball = BallsInPlay().back();
             sl::Random twin = engine.random();
             Frames(1);
             const float x = twin.Range(-1.f, 1.f);
             const float len = std::sqrt(x * x + 1);
             EXPECT_EQ(ball->MoveDir().x, x / len);
             EXPECT_EQ(ball->MoveDir().z, 1 / len);
         }},
        {"a coin draws its tilt first and its radius second",
         [this] {
             sl::Random twin = engine.random();
             canvas().CreateMoneyFeedback(1, ScreenCentreOnField());
             sl::Transform* coin = canvas().m_GamePlayUI->transform().children().back();
             EXPECT_NEAR(coin->localEulerAngles().z, twin.Range(-60.f, 60.f), 1e-3f);
         }},
        {"the cheering message can pick every message, the last included",
         [this] {
             CheeringMessage* panel = canvas().CheeringMessagePanel.Get();
             panel->MessagesList = {"nice", "great", "wow"};
             std::set<std::string> shown;
             for (int i = 0; i < 60; ++i) {
                 canvas().ShowCheeringMessage();
                 shown.insert(panel->MessageTextComp->text);
             }
             EXPECT_EQ(shown, (std::set<std::string>{"NICE", "GREAT", "WOW"}));
         }},
    };
    Start();
    RunSeconds(0.5);  // past the sound cues' first tenth of a second
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
        RunSeconds(0.2);
    }
}
