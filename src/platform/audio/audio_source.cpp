// Audio sources on the engine's sound device; playback is timed on the unscaled clock, as
// sound runs on in real time.
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_device.h"
#include "platform/scene/game_object.h"
#include "platform/scene/scene.h"

namespace sl {

namespace {
AudioDevice& Device(const Component& c) {
    return c.gameObject().scene().Service<AudioDevice>();
}
float Now(const Component& c) {
    return c.gameObject().scene().time().unscaledTime();
}
}  // namespace

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    voice_ = Device(*this).Play(clip, volume, pitch, loop);
    startedAt_ = Now(*this);
    playing_ = true;
}

void AudioSource::Stop() {
    if (!playing_) return;
    Device(*this).Stop(voice_);
    playing_ = false;
}

float AudioSource::PlayedLength() const {
    if (!clip) return 0;
    return pitch > 0 ? clip->length() / pitch : clip->length();
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    return Now(*this) - startedAt_ < PlayedLength();
}

}  // namespace sl
