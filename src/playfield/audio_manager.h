// The sound player: every sound effect gets a short-lived object with a 2D audio source, and
// one looping music source is made on first use. Also the music holder, which only keeps clips.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/scene/component.h"

// Plays the sound effects and the music, honouring the player's sound switch; reached through
// its static `Instance`.
class AudioManager : public sl::Component {
  public:
    static inline sl::Ref<AudioManager> Instance;

    // Plays a sound effect; returns its object, or nullptr when sound is off.
    sl::GameObject* Play2DSound(const sl::AudioClipRef& Clip, float Pitch, float VolumeMultiplier,
                                bool Looped);
    void PlayMusic(const sl::AudioClipRef& Clip, float MusicVolume);
    void SetSoundState(bool Value) { m_SoundState = Value; }
    void SetMusicState(bool Value);
    void SetSoundVolume(float Value) { m_SoundVolume = Value; }
    void LoadState();
    void ApplyState() {}
    void SaveState() {}

    bool GetSoundState() const { return m_SoundState; }
    bool GetMusicState() const { return m_MusicState; }
    sl::AudioSource* GetMusicSource() const { return m_BGMusic.Get(); }

    void Awake() override;
    // Applies the player's stored sound switch, so each scene's sound player honours it.
    void Start() override;

  private:
    bool m_MusicState = true;
    bool m_SoundState = true;
    float m_SoundVolume = 1;
    sl::Ref<sl::AudioSource> m_BGMusic;
};

// Holds the music clips and their volume for whoever plays them; it plays nothing itself.
class MusicManager : public sl::Component {
  public:
    sl::AudioClipRef m_DefaultBGM;
    sl::AudioClipRef m_CoinBGM;
    float m_BGMVolume = 1;
};
