// The desktop and web sound device over OpenAL, and the factory hosts call to get a device.
// Knows nothing of which sounds are played or when.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_device.h"

namespace sl {

// Plays clips on OpenAL. Each clip is uploaded to one AL buffer on its first play and kept
// while anyone else still shares the clip. Voices come from a fixed pool of sources: when all
// are busy, a new play takes the voice of the oldest one-shot, since a cut-off tail is less
// noticeable than a missing hit; looping voices (music) are never taken. Every voice is 2D:
// at the listener, with no distance attenuation. All calls come from one thread.
class OpenAlDevice : public AudioDevice {
  public:
    static constexpr int kDefaultVoices = 32;

    // The system's default output, or nullptr when there is none (as on headless machines).
    static std::unique_ptr<OpenAlDevice> OpenDefault(int voices = kDefaultVoices);

#ifndef __EMSCRIPTEN__
    // Whether this OpenAL can mix into memory (ALC_SOFT_loopback).
    static bool HasLoopback();
    // A device that mixes only when RenderSamples asks, so tests can listen to the real mix.
    // `channels` is 1 or 2. Nullptr when the extension or the output format is missing.
    static std::unique_ptr<OpenAlDevice> OpenLoopback(int sampleRate, int channels = 1,
                                                      int voices = kDefaultVoices);
    // Mixes the next `frames` frames into `out`, channels() interleaved floats per frame.
    // Only for loopback devices; others leave `out` untouched.
    void RenderSamples(float* out, int frames);
#endif

    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    // Returns 0 (no voice) when the clip is empty or every voice is looping.
    // Pitch is clamped above zero and gain at zero, as OpenAL rejects other values.
    VoiceId Play(const AudioClipRef& clip, float gain, float pitch, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetGain(VoiceId voice, float gain) override;
    // Frees the voices that have finished and the buffers of clips nobody else holds.
    void Update() override;

    // True from Play until the voice ends, is stopped or is taken for another play.
    bool IsPlaying(VoiceId voice) const;
    int voiceCount() const;
    // Voices not yet freed: finished ones count until the next Update or Play reclaims them.
    int busyVoices() const;
    int cachedClips() const;
    const std::string& deviceName() const;
    // Channels per rendered frame on a loopback device; 0 on one that plays to the system.
    int channels() const;

  private:
    struct Impl;
    explicit OpenAlDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The default output over OpenAL; when there is none, a silent device after one warning line,
// so everything above it runs the same without sound.
std::unique_ptr<AudioDevice> OpenDefaultAudioDevice();

}  // namespace sl
