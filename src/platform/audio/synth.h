// Building blocks for synthesized clips: a seeded noise source, phase-keeping oscillators,
// one-pole and band-pass filters, envelopes, and the pass that levels a clip and fades its
// ends. Holds no recipe: what a clip sounds like, and when it plays, is the caller's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace sl {

// Sample rate of every synthesized clip.
constexpr int kSynthSampleRate = 44100;

namespace synth {

// Every part works in float at kSynthSampleRate with its own generator, so a recipe built from
// them gives the same samples on every run and platform.

// Own generator rather than <random>: the standard distributions differ between libraries,
// and the web build must produce the very same clips as the desktop.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    // Uniform in [-1, 1).
    float Next();
    // Uniform in [lo, hi).
    float Range(float lo, float hi);

  private:
    uint32_t state_;
};

// A sine that accumulates phase, so a sweeping frequency stays continuous instead of jumping.
class Oscillator {
  public:
    explicit Oscillator(float phase = 0) : phase_(phase) {}
    float Next(float hz);

  private:
    float phase_;
};

// A one-pole low-pass with its corner at `hz`: takes the hiss off noise.
class OnePoleLowPass {
  public:
    explicit OnePoleLowPass(float hz);
    float Next(float in);

  private:
    float a_;
    float z_ = 0;
};

// The matching high-pass: what the low-pass at the same corner takes away.
class OnePoleHighPass {
  public:
    explicit OnePoleHighPass(float hz) : low_(hz) {}
    float Next(float in) { return in - low_.Next(in); }

  private:
    OnePoleLowPass low_;
};

// State-variable band-pass: gives noise a pitch-like colour.
class BandPass {
  public:
    BandPass(float hz, float q);
    float Next(float in);

  private:
    float f_, q_;
    float low_ = 0, band_ = 0;
};

// exp(-t / tau).
float Decay(float t, float tau);
// Rises from 0 to 1 over `seconds` along a half cosine, softer than a straight ramp.
float Rise(float t, float seconds);
// Exponential glide from `from` to `to` Hz over `seconds`, then holds: sweeps sound even to
// the ear only when they move by equal ratios.
float Glide(float t, float from, float to, float seconds);
// `seconds` of zero samples, to be filled.
std::vector<float> Silence(float seconds);
// The time of sample `i`, in seconds.
float Time(size_t i);

// Scales the clip to `peak` and fades both ends to exactly zero over `fadeIn` and `fadeOut`
// seconds, so a voice that starts or is cut never steps, and so how loud a clip is comes from
// one number per recipe. The clip is mono at kSynthSampleRate.
AudioClipRef Finish(std::string name, std::vector<float> samples, float peak, float fadeIn,
                    float fadeOut);

}  // namespace synth

}  // namespace sl
