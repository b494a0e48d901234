// The settings panel on a shipped level: the sound and vibration switches are stored and honoured
// by later scenes, the pause holds game time even when the page comes back into view, presses on
// the panel never reach the field; and the touch feedback and tutorial hand around it.
#include <gtest/gtest.h>

#include "core/player_settings.h"
#include "core/startup_services.h"
#include "hud/settings_panel.h"
#include "level_scene_fixture.h"
#include "platform/tween/ease.h"
#include "widgets/tutorial_handler.h"

using namespace sltest;

namespace {

// Drives the panel by pressing scene objects found by name, and reads the results from its labels,
// the engine's store, the game controller and the counts of sounds and pulses. Switch tests check
// the stored value as well as the effect. The pause test compares game time before and after
// running frames. The last two tests look at the tap ripple and the tutorial hand, which share the
// screen with the panel.
class SettingsPanelTest : public LevelSceneTest {
  protected:
    sl::RectTransform* Rect(const std::string& name) {
        // An unknown name gives null, which Press turns into a test failure before it is
        // dereferenced.
        sl::GameObject* o = scene.FindObject(name);
        return o ? o->GetComponent<sl::RectTransform>() : nullptr;
    }
    // Goes through the canvas on each call instead of keeping a pointer, because a test may load
    // another scene in between.
    SettingsPanel& settings() { return *Canvas()->Settings; }
    void OpenSettings() {
        Press(Rect("SettingsButton"));
        ASSERT_TRUE(settings().IsOpen());
    }
    int Ripples() { return static_cast<int>(PlayUiChildren("TapRipple").size()); }
};

}  // namespace

TEST_F(SettingsPanelTest, TheSoundSwitchIsStoredAndEachNewSceneHonoursIt) {
    Start();
    OpenSettings();
    EXPECT_EQ(settings().SoundText->text, "SOUND: ON");
    Press(Rect("SoundSwitch"));
    EXPECT_EQ(settings().SoundText->text, "SOUND: OFF");
    EXPECT_FALSE(AudioManager::Instance->GetSoundState());
    // The default of -1 is neither of the stored values 0 and 1, so a key that was never written
    // cannot pass for "off".
    EXPECT_EQ(engine.store().GetInt(kSoundOnKey, -1), 0);
    const int before = SoundsStarted();
    gc().PlayNewBall();
    EXPECT_EQ(SoundsStarted(), before) << "no sound while it is off";

    engine.LoadScene(1);
    Frames(1);
    EXPECT_FALSE(AudioManager::Instance->GetSoundState()) << "the next scene keeps it off";
    EXPECT_FALSE(settings().IsOpen()) << "a new scene starts with the panel closed";
    OpenSettings();
    Press(Rect("SoundSwitch"));
    EXPECT_TRUE(AudioManager::Instance->GetSoundState());
    EXPECT_EQ(engine.store().GetInt(kSoundOnKey, -1), 1);
}

TEST_F(SettingsPanelTest, WithVibrationOffPurchasesGiveNoPulse) {
    // Stored before Start so that the scene loads with enough money for the purchase below.
    engine.store().SetFloat("MoneyTotalIncome", 10000);
    Start();
    RunSeconds(1.2);
    OpenSettings();
    Press(Rect("HapticsSwitch"));
    EXPECT_EQ(engine.store().GetInt(kHapticsOnKey, -1), 0);
    EXPECT_EQ(settings().HapticsText->text, "VIBRATION: OFF");
    Press(Rect("CloseSettings"));
    ASSERT_FALSE(settings().IsOpen());
    const int pulses = HapticPulses();
    const int level = addTrack().GetLevel();
    // Names the base class because the fixture's own Press, which takes a RectTransform, hides the
    // overload for a button.
    GameSceneTest::Press(*Canvas()->AddButton);
    // The level must rise: without a real purchase, an unchanged pulse count would prove nothing.
    EXPECT_EQ(addTrack().GetLevel(), level + 1);
    EXPECT_EQ(HapticPulses(), pulses);
}

TEST_F(SettingsPanelTest, PauseHoldsGameTimeThroughHidingAndShowingUntilResumed) {
    Start();
    RunSeconds(0.5);
    OpenSettings();
    Press(Rect("PauseSwitch"));
    EXPECT_EQ(settings().PauseText->text, "RESUME");
    const double t0 = Now();
    RunSeconds(1);
    EXPECT_EQ(Now(), t0);
    auto* fb = scene.FindObject("FBInitializer")->GetComponent<FBInitializer>();
    fb->OnHideUnity(false);
    RunSeconds(0.5);
    fb->OnHideUnity(true);
    RunSeconds(1);
    // The time scale is back at 1 while game time stands still, so the pause has to be held apart
    // from the time scale. Code that sets the scale on showing the page must not end it.
    EXPECT_EQ(engine.time().timeScale(), 1.f);
    EXPECT_EQ(Now(), t0) << "coming back into view does not end a pause";
    // Hidden while resumed: still at 0 until shown again.
    fb->OnHideUnity(false);
    // This second press ends the pause while the page is hidden. Time stays at t0 until
    // OnHideUnity(true), so both holds must be released before the game moves.
    Press(Rect("PauseSwitch"));
    RunSeconds(0.5);
    EXPECT_EQ(Now(), t0);
    fb->OnHideUnity(true);
    RunSeconds(0.5);
    EXPECT_GT(Now(), t0 + 0.4);
}

TEST_F(SettingsPanelTest, PressesOnTheSettingsNeverReachTheField) {
    Start();
    RunSeconds(0.5);
    // A tap on the field raises the tap speed above this base, as the ripple test shows, so an
    // unchanged speed means that the press did not get through.
    const float base = gc().BaseTapGameSpeed;
    OpenSettings();
    EXPECT_EQ(gc().GetTapGameSpeed(), base) << "the gear is not a tap on the field";
    // A press on the dimmed panel where the field lies below it.
    Press(Rect("Box"));
    EXPECT_EQ(gc().GetTapGameSpeed(), base);
    EXPECT_FALSE(gc().IsTouchDown);
    EXPECT_EQ(Ripples(), 0);
    EXPECT_TRUE(settings().IsOpen());
}

TEST_F(SettingsPanelTest, ATapOnTheFieldLeavesAShortRippleAndOneOnAButtonNone) {
    Start();
    RunSeconds(0.5);
    FingerDown();
    Frames(1);
    FingerUp();
    Frames(1);
    EXPECT_GT(gc().GetTapGameSpeed(), gc().BaseTapGameSpeed);
    ASSERT_EQ(Ripples(), 1);
    sl::GameObject* ripple = PlayUiChildren("TapRipple")[0];
    const float early = ripple->transform().localScale().x;
    RunSeconds(0.15);
    // Out-cubic from 0.3 to 1.4 over 0.35 s: near 1.2 at 0.17 s, where a linear grow is at 0.83.
    EXPECT_GT(ripple->transform().localScale().x, 1.1f);
    EXPECT_GT(ripple->transform().localScale().x, early);
    // The ripple is now at least 0.4 s old, past its 0.35 s growth, so its object must have been
    // removed.
    RunSeconds(0.25);
    EXPECT_EQ(Ripples(), 0) << "gone once grown";

    GameSceneTest::Press(*Canvas()->PowerButton);
    EXPECT_EQ(Ripples(), 0) << "a press on a button is no tap on the field";
}

TEST_F(SettingsPanelTest, TheTutorialHandAtItsPulseNeverHidesTheAddPrice) {
    Start();
    TutorialHandlerUI* handler = Canvas()->TutorialHandler.Get();
    ASSERT_TRUE(handler && handler->gameObject().activeInHierarchy());
    sl::RectTransform* hand = handler->HandImage.Get();
    sl::RectTransform* priceRow = nullptr;
    for (sl::Transform* t : Canvas()->AddButton->transform().children())
        if (t->gameObject().name() == "PriceRow")
            priceRow = t->gameObject().GetComponent<sl::RectTransform>();
    ASSERT_NE(priceRow, nullptr);
    sl::Vec2 p[4];
    // Corner 0 is the lower left and corner 2 the upper right; the overlap test below needs only
    // these two.
    priceRow->GetWorldCorners(p);
    // Sampled through the pulse, up to its largest scale (1.2).
    for (int i = 0; i < 30; ++i) {
        // Thirty samples, two frames apart, follow the hand over 60 frames.
        Frames(2);
        sl::Vec2 h[4];
        hand->GetWorldCorners(h);
        // The rectangles overlap only if they do so on both axes. The comparisons are strict, so
        // edges that merely touch are allowed.
        const bool overlap =
            h[0].x < p[2].x && h[2].x > p[0].x && h[0].y < p[2].y && h[2].y > p[0].y;
        EXPECT_FALSE(overlap) << "frame " << i * 2 << ": the hand's bottom at " << h[0].y
                              << ", the price's top at " << p[2].y;
    }
}
