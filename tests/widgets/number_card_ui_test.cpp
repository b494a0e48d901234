// The number card: its record, its labels, its appearance sound and its close with a click.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "playfield/audio_manager.h"
#include "widget_fixture.h"
#include "widgets/number_card_ui.h"

namespace {

// Checks that a NumberCardUI writes a record into its image and texts, and that its sounds go
// through the AudioManager. Clip() makes silent clips whose length is exact enough to time, at
// 1000 samples a second: 0.3 s is 300 samples. SetUp() wires the card, and Sounds() then finds
// what was played by looking under the manager's object for the name "SFX_" plus the clip's name.
// The closing test also needs a HUD canvas, which owns the click clip.
sl::AudioClipRef Clip(const std::string& name, float seconds) {
    auto clip = std::make_shared<sl::AudioClip>();
    clip->name = name;
    clip->sampleRate = 1000;
    clip->samples.assign(static_cast<size_t>(seconds * 1000), 0.f);
    return clip;
}

class NumberCardUITest : public widgettest::WidgetTest {
  protected:
    void SetUp() override {
        audio = scene.CreateObject("AudioManager")->AddComponent<AudioManager>();
        scene.BeginBuild();
        sl::GameObject* o = scene.CreateObject("NumberCard");
        card = o->AddComponent<NumberCardUI>();
        card->NumberImageComp = o->AddComponent<sl::Image>();
        card->NumberHealthText =
            scene.CreateObject("Health", &o->transform())->AddComponent<sl::Text>();
        card->NumberAttackText =
            scene.CreateObject("Attack", &o->transform())->AddComponent<sl::Text>();
        card->SFX_Show = Clip("show", 0.3f);
        scene.EndBuild();
    }
    // The sound objects the player has made, by name.
    std::vector<sl::AudioSource*> Sounds(const std::string& name) const {
        // The search starts at the manager's object, not the card's, so a sound parented to the
        // card would not be found.
        std::vector<sl::AudioSource*> all, named;
        audio->gameObject().GetComponentsInChildren(all);
        for (sl::AudioSource* s : all) {
            if (s->gameObject().name() == name) named.push_back(s);
        }
        return named;
    }

    AudioManager* audio = nullptr;
    NumberCardUI* card = nullptr;
};

TEST_F(NumberCardUITest, ShowsPictureAndBothValuesWithTheirSigns) {
    struct Case {
        std::string image;
        int health, attack;
        std::string healthText, attackText;
    };
    // The last row holds both ends of int. The lowest is written as a subtraction because
    // 2147483648 does not fit in an int, so negating it would give a wider type.
    const std::vector<Case> cases = {
        {"card_seven", 12, 5, "12", "5"},
        {"card_minus", -3, 0, "-3", "0"},
        {"card_big", 2147483647, -2147483647 - 1, "2147483647", "-2147483648"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.image);
        FNumberUIDatas datas(c.image, c.health, c.attack);
        EXPECT_EQ(datas.NumberImage, c.image);
        EXPECT_EQ(datas.HealthPower, c.health);
        EXPECT_EQ(datas.AttackPower, c.attack);
        card->UpdateUI(datas);
        EXPECT_EQ(card->NumberImageComp->sprite, c.image);
        EXPECT_EQ(card->NumberHealthText->text, c.healthText);
        EXPECT_EQ(card->NumberAttackText->text, c.attackText);
    }
}

TEST_F(NumberCardUITest, AppearanceSoundPlaysOnceAtFullPitchAndVolume) {
    card->PlayApparitionSFX();
    std::vector<sl::AudioSource*> sounds = Sounds("SFX_show");
    // Stops the test here if the count is wrong, since the lines below index the first element.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->pitch, 1);
    EXPECT_EQ(sounds[0]->volume, 1);
    EXPECT_FALSE(sounds[0]->loop);
}

TEST_F(NumberCardUITest, AppearanceSoundIsSilentWhileSoundIsOff) {
    audio->SetSoundState(false);
    card->PlayApparitionSFX();
    // With sound off no source object is made at all, not even a muted one.
    EXPECT_TRUE(Sounds("SFX_show").empty());
}

TEST_F(NumberCardUITest, CloseClicksThroughTheHudAndTheClickOutlivesTheCard) {
    MainCanvas* hud = NewMainCanvas();
    hud->SFX_Click = Clip("click", 0.3f);
    // Lets the HUD start before the card asks it for the click.
    Frames(1);
    card->CloseUI();
    EXPECT_FALSE(card->gameObject().activeSelf());
    ASSERT_EQ(Sounds("SFX_click").size(), 1u);
    // The click lasts 0.3 s: after 0.2 s it must still exist although the card is inactive, and
    // after 0.4 s its object must be gone.
    RunSeconds(0.2);
    EXPECT_EQ(Sounds("SFX_click").size(), 1u);
    RunSeconds(0.2);
    EXPECT_TRUE(Sounds("SFX_click").empty());
}

}  // namespace
