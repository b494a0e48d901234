// The sound player on its own: one short-lived object per sound effect, removed once the clip
// has played at its pitch, the sound switch and volume, and the one music source.
#include "playfield/audio_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/audio_source.h"
#include "test_support.h"

using namespace sltest;

namespace {

// The clip's length is set by its sample count: `seconds` times the clip's own sample rate, with
// any fraction of a sample cut off. The samples are all zero, so the clip is silent but still
// takes time to play.
sl::AudioClipRef Clip(const char* name, float seconds) {
    auto clip = std::make_shared<sl::AudioClip>();
    clip->name = name;
    clip->samples.assign(static_cast<size_t>(seconds * static_cast<float>(clip->sampleRate)), 0.f);
    return clip;
}

class AudioManagerTest : public EngineTest {
  protected:
    // Made while the fixture is constructed, before SetUp, which works because the base class and
    // its scene are built first. Each test gets a new fixture and so a new player.
    AudioManager* audio = scene.CreateObject("AudioManager")->AddComponent<AudioManager>();
    sl::AudioClipRef half = Clip("Half", 0.5f);

    // Counts whatever hangs directly under the player, so a music object would be included as well
    // as the sounds.
    int Children() { return audio->transform().childCount(); }
};

}  // namespace

TEST_F(AudioManagerTest, ASoundGetsItsOwnConfiguredObjectUnderThePlayer) {
    EXPECT_EQ(AudioManager::Instance.Get(), audio);
    sl::GameObject* o = audio->Play2DSound(half, 0.97f, 0.9f, false);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->transform().parent(), &audio->transform());
    auto* s = o->GetComponent<sl::AudioSource>();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->clip, half);
    EXPECT_FALSE(s->loop);
    EXPECT_FLOAT_EQ(s->spatialBlend, 0);
    EXPECT_FLOAT_EQ(s->pitch, 0.97f);
    EXPECT_FLOAT_EQ(s->volume, 0.9f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NE(o->name().find("Half"), std::string::npos);
    EXPECT_EQ(engine.audio().playsStarted(), 1);
}

TEST_F(AudioManagerTest, TheVolumeIsTheBaseVolumeTimesTheMultiplier) {
    struct Case {
        float base, multiplier, volume;
    };
    // A base volume of 0 must still yield an object, since the loop reads its source without a
    // null check.
    for (const Case& c :
         {Case{1, 0.9f, 0.9f}, Case{0.5f, 0.9f, 0.45f}, Case{0.5f, 1, 0.5f}, Case{0, 1, 0}}) {
        audio->SetSoundVolume(c.base);
        sl::GameObject* o = audio->Play2DSound(half, 1, c.multiplier, false);
        EXPECT_FLOAT_EQ(o->GetComponent<sl::AudioSource>()->volume, c.volume)
            << c.base << " x " << c.multiplier;
    }
}

TEST_F(AudioManagerTest, ASoundIsRemovedWhenItHasFinishedAtItsPitch) {
    // Each pair of times brackets the expected end: 0.5 / 0.95 is about 0.526 s and 0.5 / 1.03
    // about 0.485 s. A removal at 0.5 s whatever the pitch would fail both of these cases.
    struct Case {
        float pitch;
        double stillThere, goneBy;  // seconds after the call
    };
    // 0.5 s of clip lasts 0.5 / pitch.
    for (const Case& c : {Case{1, 0.49, 0.51}, Case{0.95f, 0.52, 0.535}, Case{1.03f, 0.48, 0.49}}) {
        // The Ref tests false once the object is destroyed, where a raw pointer would be left
        // dangling.
        sl::Ref<sl::GameObject> o(audio->Play2DSound(half, c.pitch, 1, false));
        const double t0 = engine.time().timeExact();
        // The 1e-9 keeps rounding in the summed 0.005 s steps from adding an extra frame.
        while (engine.time().timeExact() - t0 < c.stillThere - 1e-9)
            engine.RunFrame(0.005);
        EXPECT_TRUE(o) << "pitch " << c.pitch;
        while (engine.time().timeExact() - t0 < c.goneBy - 1e-9)
            engine.RunFrame(0.005);
        EXPECT_FALSE(o) << "pitch " << c.pitch;
    }
}

TEST_F(AudioManagerTest, ALoopedSoundStaysUntilItsCallerRemovesIt) {
    sl::Ref<sl::GameObject> o(audio->Play2DSound(half, 1, 1, true));
    // Four times the clip's length, so a removal timed by the clip would show.
    RunSeconds(2);
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->GetComponent<sl::AudioSource>()->isPlaying());
}

TEST_F(AudioManagerTest, WithSoundOffNothingIsMadeAndPlayingSoundsGoOn) {
    sl::Ref<sl::GameObject> playing(audio->Play2DSound(half, 1, 1, false));
    audio->SetSoundState(false);
    EXPECT_EQ(audio->Play2DSound(half, 1, 1, false), nullptr);
    // The one child is the sound started before the switch; the refused call added nothing.
    EXPECT_EQ(Children(), 1);
    EXPECT_EQ(engine.audio().playsStarted(), 1);
    ASSERT_TRUE(playing);
    EXPECT_TRUE(playing->GetComponent<sl::AudioSource>()->isPlaying());
    audio->SetSoundState(true);
    EXPECT_NE(audio->Play2DSound(half, 1, 1, false), nullptr);
}

TEST_F(AudioManagerTest, MusicHasOneLoopingSourceThatFollowsTheMusicSwitch) {
    audio->SetMusicState(false);
    EXPECT_EQ(audio->GetMusicSource(), nullptr) << "only the flag changes before any music";

    sl::AudioClipRef tune = Clip("Tune", 2), other = Clip("Other", 3);
    audio->PlayMusic(tune, 0.7f);
    sl::AudioSource* music = audio->GetMusicSource();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->gameObject().name(), "BGMusic");
    EXPECT_EQ(music->transform().parent(), &audio->transform());
    EXPECT_TRUE(music->loop);
    EXPECT_FLOAT_EQ(music->spatialBlend, 0);
    EXPECT_FLOAT_EQ(music->volume, 0.7f);
    EXPECT_EQ(music->clip, tune);
    EXPECT_FALSE(music->isPlaying()) << "started and stopped at once while music is off";
    // The count shows that the play did start, although the source is already silent.
    EXPECT_EQ(engine.audio().playsStarted(), 1);

    audio->SetMusicState(true);
    EXPECT_TRUE(music->isPlaying());
    audio->PlayMusic(other, 0.4f);
    EXPECT_EQ(audio->GetMusicSource(), music) << "the same source is reused";
    EXPECT_EQ(music->clip, other);
    EXPECT_FLOAT_EQ(music->volume, 0.4f);
    EXPECT_TRUE(music->isPlaying());

    audio->SetMusicState(false);
    EXPECT_FALSE(music->isPlaying());
    // Runs frames to check that nothing starts the music again while the switch is off.
    RunSeconds(1);
    EXPECT_FALSE(music->isPlaying());
}
