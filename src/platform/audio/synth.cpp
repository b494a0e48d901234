// Recipes for the synthesized clips, and the few oscillators, filters and envelopes they share.
// Nothing here plays sound or knows when a clip is used.
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace sl {

namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(kSynthSampleRate);

// Own generator rather than <random>: the standard distributions differ between libraries,
// and the web build must produce the very same clips as the desktop.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
    // Uniform in [-1, 1).
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ >> 8) / 8388608.f - 1.f;
    }
    // Uniform in [lo, hi).
    float Range(float lo, float hi) { return lo + (hi - lo) * 0.5f * (Next() + 1.f); }

  private:
    uint32_t state_;
};

// Accumulates phase, so a sweeping frequency stays continuous instead of jumping.
class Oscillator {
  public:
    explicit Oscillator(float phase = 0) : phase_(phase) {}
    float Next(float hz) {
        float out = std::sin(phase_);
        phase_ += kTwoPi * hz / kRate;
        if (phase_ > kTwoPi) phase_ -= kTwoPi;
        return out;
    }

  private:
    float phase_;
};

class OnePoleLowPass {
  public:
    explicit OnePoleLowPass(float hz) : a_(1.f - std::exp(-kTwoPi * hz / kRate)) {}
    float Next(float in) {
        z_ += a_ * (in - z_);
        return z_;
    }

  private:
    float a_;
    float z_ = 0;
};

class OnePoleHighPass {
  public:
    explicit OnePoleHighPass(float hz) : low_(hz) {}
    float Next(float in) { return in - low_.Next(in); }

  private:
    OnePoleLowPass low_;
};

// State-variable band-pass: gives noise a pitch-like colour, the "glass" in a shatter.
class BandPass {
  public:
    BandPass(float hz, float q)
        : f_(2.f * std::sin(std::numbers::pi_v<float> * hz / kRate)), q_(1.f / q) {}
    float Next(float in) {
        low_ += f_ * band_;
        float high = in - low_ - q_ * band_;
        band_ += f_ * high;
        return band_;
    }

  private:
    float f_, q_;
    float low_ = 0, band_ = 0;
};

float Decay(float t, float tau) {
    return std::exp(-t / tau);
}

// Rises from 0 to 1 over `seconds` along a half cosine, softer than a straight ramp.
float Rise(float t, float seconds) {
    if (t >= seconds) return 1.f;
    return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t / seconds);
}

// Exponential glide from `from` to `to` Hz over `seconds`, then holds: sweeps sound even to
// the ear only when they move by equal ratios.
float Glide(float t, float from, float to, float seconds) {
    float u = std::min(t / seconds, 1.f);
    return from * std::pow(to / from, u);
}

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<size_t>(std::lround(seconds * kRate)), 0.f);
}

float Time(size_t i) {
    return static_cast<float>(i) / kRate;
}

// Scales the clip to `peak` and fades both ends to exactly zero, so a voice that starts or is
// cut never steps, and so how loud a clip is comes from one number per recipe.
AudioClipRef Finish(std::string name, std::vector<float> samples, float peak, float fadeIn,
                    float fadeOut) {
    const size_t n = samples.size();
    for (size_t i = 0; i < n; ++i) {
        float fromEnd = static_cast<float>(n - 1 - i) / kRate;
        samples[i] *= Rise(Time(i), fadeIn) * Rise(fromEnd, fadeOut);
    }
    float top = 0;
    for (float s : samples)
        top = std::max(top, std::abs(s));
    if (top > 0) {
        for (float& s : samples)
            s *= peak / top;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = kSynthSampleRate;
    clip->samples = std::move(samples);
    return clip;
}

}  // namespace

AudioClipRef SynthBallBrickHit() {
    // A struck small bar: a body tone that settles a little flat, an inharmonic overtone that
    // dies first, and a millisecond of noise for the contact itself.
    auto s = Silence(0.12f);
    Noise noise(0x5eed01);
    Oscillator body, overtone(1.3f);
    OnePoleHighPass hiss(3000.f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = Time(i);
        float hz = Glide(t, 1500.f, 1050.f, 0.025f);
        float tone =
            body.Next(hz) * Decay(t, 0.022f) + 0.3f * overtone.Next(hz * 2.76f) * Decay(t, 0.007f);
        float tick = 0.4f * hiss.Next(noise.Next()) * Decay(t, 0.0015f);
        s[i] = tone + tick;
    }
    return Finish("BallBrickHit", std::move(s), 0.4f, 0.0008f, 0.01f);
}

AudioClipRef SynthBrickBreak() {
    // Crackle (band-passed noise chopped into random grains), a ring of inharmonic glass
    // partials, and a tone falling away beneath them.
    auto s = Silence(0.3f);
    Noise noise(0x5eed02);
    BandPass crunchBand(2600.f, 1.2f);
    BandPass glassBand(5200.f, 6.f);
    OnePoleLowPass soften(9000.f);
    struct Partial {
        Oscillator osc;
        float hz, gain, tau;
    };
    Partial partials[] = {{Oscillator(0.4f), 2150.f, 0.16f, 0.09f},
                          {Oscillator(2.1f), 3420.f, 0.12f, 0.07f},
                          {Oscillator(4.0f), 4870.f, 0.09f, 0.05f},
                          {Oscillator(1.1f), 6130.f, 0.06f, 0.04f}};
    Oscillator fall;
    float grain = 0, grainAge = 0, grainLength = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = Time(i);
        if (grainAge >= grainLength) {
            grain = noise.Range(0.3f, 1.f);
            grainLength = noise.Range(0.003f, 0.011f);
            grainAge = 0;
        }
        float chop = grain * Decay(grainAge, 0.003f);
        grainAge += 1.f / kRate;
        float n = noise.Next();
        float crunch = crunchBand.Next(n) * chop * Decay(t, 0.06f);
        float sparkle = 0.5f * glassBand.Next(n) * Decay(t, 0.04f);
        float ring = 0;
        for (auto& p : partials)
            ring += p.gain * p.osc.Next(p.hz) * Decay(t, p.tau);
        float tone =
            0.45f * fall.Next(Glide(t, 900.f, 220.f, 0.3f)) * Decay(t, 0.09f) * Rise(t, 0.004f);
        s[i] = soften.Next(crunch + sparkle + ring + tone);
    }
    return Finish("BrickBreak", std::move(s), 0.5f, 0.001f, 0.03f);
}

AudioClipRef SynthNewBall() {
    // A sine that rises quickly and settles, with a faint octave for roundness.
    auto s = Silence(0.25f);
    Oscillator fundamental, octave;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = Time(i);
        float hz = Glide(t, 260.f, 820.f, 0.16f);
        float env = Rise(t, 0.012f) * Decay(t, 0.085f);
        s[i] = env * (fundamental.Next(hz) + 0.18f * octave.Next(2.f * hz) * Decay(t, 0.05f));
    }
    return Finish("NewBall", std::move(s), 0.45f, 0.002f, 0.04f);
}

AudioClipRef SynthClick() {
    // A high ping over a short body, with a breath of noise: reads as a tap, not a tone.
    auto s = Silence(0.06f);
    Noise noise(0x5eed04);
    Oscillator ping, body;
    OnePoleHighPass hiss(4000.f);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = Time(i);
        s[i] = ping.Next(1900.f) * Decay(t, 0.006f) + 0.6f * body.Next(620.f) * Decay(t, 0.009f) +
               0.35f * hiss.Next(noise.Next()) * Decay(t, 0.0012f);
    }
    return Finish("Click", std::move(s), 0.35f, 0.0005f, 0.008f);
}

AudioClipRef SynthCoin() {
    // Two rounded-square notes a fourth apart; the step between them is smoothed so the
    // second note does not click in.
    auto s = Silence(0.35f);
    Oscillator osc1, osc3, osc5;
    const float step = 0.07f, blend = 0.003f;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = Time(i);
        float second = t < step ? 0.f : Rise(t - step, blend);
        float hz = 988.f + (1319.f - 988.f) * second;
        float tone = osc1.Next(hz) + osc3.Next(3.f * hz) / 6.f + osc5.Next(5.f * hz) / 15.f;
        float env = t < step ? 1.f : Decay(t - step, 0.09f);
        s[i] = tone * env;
    }
    return Finish("Coin", std::move(s), 0.35f, 0.002f, 0.03f);
}

}  // namespace sl
