// The throttled sound and haptic cues of the game controller, heard through the sound player
// and felt through the haptics service of a live level scene.
#include "game_fixture.h"

using namespace sltest;

namespace {

class FeedbackCuesTest : public GameSceneTest {
  protected:
    // The sound object made last under the sound player.
    sl::AudioSource* NewestSound() {
        // Null when no sound exists, so callers assert on the result before they read it.
        auto sounds = Sounds();
        return sounds.empty() ? nullptr : sounds.back();
    }
};

}  // namespace

TEST_F(FeedbackCuesTest, TheHitCueWaitsForMoreThanItsCoolDown) {
    struct Case {
        float coolDown;
        double frame;  // frame time; the cues come whole frames apart
        int framesApart;
        int sounds;
    };
    // One frame of 0.05 s is within the 0.1 s cool-down, while three make 0.15 s and let the
    // second cue through. The other pair uses 0.125 because binary fractions hold it exactly: two
    // frames are 0.25 s, equal to the cool-down and still too soon.
    for (const Case& c : {Case{0.1f, 0.05, 1, 1}, Case{0.1f, 0.05, 3, 2},
                          // Frame times that add up exactly: a gap equal to the cool-down.
                          Case{0.25f, 0.125, 2, 1}, Case{0.25f, 0.125, 3, 2}}) {
        FreshStart(TestLevel({RowShape("Row", 8, 4)}));
        // Eight frames are at least 0.4 s, longer than either cool-down, so the first cue of each
        // case is sure to sound.
        Frames(8, c.frame);
        gc().SFX_BallBrickHit_CoolDown = c.coolDown;
        const int before = SoundsStarted();
        gc().PlayBallBrickHit();
        Frames(c.framesApart, c.frame);
        gc().PlayBallBrickHit();
        EXPECT_EQ(SoundsStarted() - before, c.sounds)
            << c.framesApart * c.frame << " s apart with cool-down " << c.coolDown;
    }
}

// The last-played times start at 0, like the scene's clock, so the opening moments count as a
// cool-down. Later the two cues are asked for at one moment: each sounds once, and the repeats are
// held back by their own clocks.
TEST_F(FeedbackCuesTest, NoHitOrBreakSoundInTheFirstTenthOfASecondThenEachOnItsOwnClock) {
    LoadDefault();
    const int before = SoundsStarted();
    gc().PlayBallBrickHit();
    gc().PlayBrickBreak();
    Frames(3);  // 0.05 s
    gc().PlayBallBrickHit();
    gc().PlayBrickBreak();
    EXPECT_EQ(SoundsStarted(), before);

    RunUntil(0.2);
    gc().PlayBallBrickHit();
    EXPECT_EQ(SoundsStarted(), before + 1);
    gc().PlayBrickBreak();
    EXPECT_EQ(SoundsStarted(), before + 2) << "a hit sound does not hold back a break sound";
    gc().PlayBallBrickHit();
    gc().PlayBrickBreak();
    EXPECT_EQ(SoundsStarted(), before + 2);
}

TEST_F(FeedbackCuesTest, HitAndBreakSoundsVaryPitchAndVolumeWithinTheirRanges) {
    LoadDefault();
    RunUntil(0.2);
    // With no cool-down a cue still needs some time since its last one, so the loop below runs a
    // frame before each pair. Hit and break can share that frame because their clocks are
    // separate.
    gc().SFX_BallBrickHit_CoolDown = 0;
    gc().SFX_BrickBreak_CoolDown = 0;
    // Both start outside the allowed pitch range on the far side, so the first sound replaces them
    // both.
    float lowPitch = 2, highPitch = 0;
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        for (int cue = 0; cue < 2; ++cue) {
            const int before = SoundsStarted();
            if (cue == 0)
                gc().PlayBallBrickHit();
            else
                gc().PlayBrickBreak();
            ASSERT_EQ(SoundsStarted(), before + 1);
            sl::AudioSource* s = NewestSound();
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->clip, cue == 0 ? clips.hit : clips.brickBreak);
            EXPECT_FALSE(s->loop);
            EXPECT_GE(s->pitch, 0.95f);
            EXPECT_LE(s->pitch, 1.03f);
            EXPECT_GE(s->volume, 0.9f);
            EXPECT_LE(s->volume, 1.03f);
            lowPitch = std::min(lowPitch, s->pitch);
            highPitch = std::max(highPitch, s->pitch);
        }
    }
    // The range 0.95 to 1.03 is 0.08 wide, and 200 sounds must spread over more than half of it. A
    // fixed pitch would give 0.
    EXPECT_GT(highPitch - lowPitch, 0.04f) << "the pitch is drawn afresh for every sound";
}

TEST_F(FeedbackCuesTest, TheNewBallSoundIsNeverThrottled) {
    LoadDefault();
    const int before = SoundsStarted();
    // No frame runs between the two calls, so a cool-down of any length would swallow the second.
    gc().PlayNewBall();
    gc().PlayNewBall();
    EXPECT_EQ(SoundsStarted(), before + 2);
    sl::AudioSource* s = NewestSound();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip, clips.newBall);
    EXPECT_FLOAT_EQ(s->pitch, 1);
    EXPECT_FLOAT_EQ(s->volume, 1);
}

TEST_F(FeedbackCuesTest, ACueWithoutAClipIsSilentAndKeepsItsClock) {
    LoadDefault();
    // Well past the opening quiet, so the missing clip is the only reason for silence. The
    // last-played time staying at 0 shows that a silent cue does not use up the cool-down.
    RunUntil(0.5);
    gc().SFX_BallBrickHit = nullptr;
    gc().SFX_NewBall = nullptr;
    const int before = SoundsStarted();
    gc().PlayBallBrickHit();
    gc().PlayNewBall();
    EXPECT_EQ(SoundsStarted(), before);
    EXPECT_FLOAT_EQ(gc().SFX_BallBrickHit_LastTime, 0);
}

TEST_F(FeedbackCuesTest, PurchasesGiveAtMostOneHapticPulseASecond) {
    // Enough money for every purchase below, so a missing pulse can't be due to a refused
    // purchase.
    FreshStart(TestLevel({RowShape("Row", 8, 4)}),
               [](sl::KeyValueStore& save) { save.SetFloat("MoneyTotalIncome", 100000); });
    Frames(1);
    const int before = HapticPulses();
    RunUntil(0.5);
    Press(*canvas().AddButton);
    EXPECT_EQ(HapticPulses(), before) << "too soon after the scene was loaded";

    RunUntil(1.1);
    // Three purchases at one moment: the first pulses and the others fall within its second.
    Press(*canvas().AddButton);
    Press(*canvas().PowerButton);
    Press(*canvas().IncomeButton);
    EXPECT_EQ(HapticPulses(), before + 1);
    gc().PlayIncomeHaptic();
    EXPECT_EQ(HapticPulses(), before + 1) << "the income pulse shares the throttle";

    // About 1.2 s after the last pulse, so the next purchase may pulse again.
    RunUntil(2.3);
    Press(*canvas().IncomeButton);
    EXPECT_EQ(HapticPulses(), before + 2);
    // The throttle holds back the pulse and not the purchase. Add was bought at 0.5 s and 1.1 s,
    // income at 1.1 s and 2.3 s, so both stand at level 2.
    EXPECT_EQ(addTrack().GetLevel(), 2);
    EXPECT_EQ(incomeTrack().GetLevel(), 2);
}

TEST_F(FeedbackCuesTest, TheEffectCueAppearsAboveItsTargetAndPulsesUnthrottled) {
    LoadDefault();
    Frames(1);
    sl::GameObject* target = scene.CreateObject("Target");
    target->transform().SetPosition({1, 2, 3});
    const int before = HapticPulses();
    gc().CreateEffectObject(target->transform());
    gc().CreateEffectObject(target->transform());
    EXPECT_EQ(HapticPulses(), before + 2);
    // Still 0 after two pulses: the effect neither obeys the purchase throttle nor starts it.
    EXPECT_FLOAT_EQ(gc().LastTimeHaptic, 0);
    sl::GameObject* fx = scene.FindObject("NewObjectEffect");
    ASSERT_NE(fx, nullptr);
    // The effect stands 2.2 above its target: 2 + 2.2 = 4.2, with x and z unchanged.
    EXPECT_TRUE(NearVec(fx->transform().position(), {1, 4.2f, 3}));
    // The effect removes itself once its particles have faded.
    RunSeconds(1);
    EXPECT_EQ(scene.FindObject("NewObjectEffect"), nullptr);
}
