// The sound device: plays voices, each a clip at a pitch and gain, once or looped.
// Hosts give the engine a real device; the default one plays nothing and only counts.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio/audio_clip.h"

namespace sl {

using VoiceId = uint32_t;

// What plays sound: audio sources start, adjust and stop their voices through it.
class AudioDevice {
  public:
    virtual ~AudioDevice() = default;
    virtual VoiceId Play(const AudioClipRef& clip, float gain, float pitch, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    // Called once per frame, so a device can free voices that have finished.
    virtual void Update() {}

    int playsStarted() const { return playsStarted_; }

  protected:
    int playsStarted_ = 0;
};

// Plays nothing: for headless runs and tests.
class SilentAudioDevice : public AudioDevice {
  public:
    VoiceId Play(const AudioClipRef&, float, float, bool) override {
        ++playsStarted_;
        return static_cast<VoiceId>(playsStarted_);
    }
    void Stop(VoiceId) override {}
    void SetGain(VoiceId, float) override {}
};

}  // namespace sl
