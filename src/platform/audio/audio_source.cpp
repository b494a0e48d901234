// Audio sources on the engine's sound device; playback is timed on the unscaled clock, as
// sound runs on in real time.
#include "platform/audio/audio_source.h"

#include "platform/engine/engine.h"

namespace sl {

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    voice_ = engine().audio().Play(clip, volume, pitch, loop);
    startedAt_ = engine().time().unscaledTime();
    playing_ = true;
}

void AudioSource::Stop() {
    if (!playing_) return;
    engine().audio().Stop(voice_);
    playing_ = false;
}

float AudioSource::PlayedLength() const {
    if (!clip) return 0;
    return pitch > 0 ? clip->length() / pitch : clip->length();
}

bool AudioSource::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    return engine().time().unscaledTime() - startedAt_ < PlayedLength();
}

}  // namespace sl
