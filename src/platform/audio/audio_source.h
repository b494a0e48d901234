// An audio source on a scene object: a clip with loop, gain and pitch, played on the device.
// Non-positional: every source sounds the same wherever its object is (2D).
#pragma once

#include "platform/audio/audio_device.h"
#include "platform/scene/component.h"

namespace sl {

class AudioSource : public Component {
  public:
    AudioClipRef clip;
    bool loop = false;
    bool playOnAwake = true;
    float spatialBlend = 0;  // 0 = fully 2D
    float volume = 1;
    float pitch = 1;

    void Play();
    void Stop();
    // Playing from Play until Stop, or until a non-looping clip has finished at its pitch.
    bool isPlaying() const;
    // Seconds the clip lasts when played at this source's pitch.
    float PlayedLength() const;

    void OnDisable() override { Stop(); }

  private:
    VoiceId voice_ = 0;
    double startedAt_ = 0;
    bool playing_ = false;
};

}  // namespace sl
