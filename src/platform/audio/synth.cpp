// The synthesis parts' sample steps, and the finishing pass shared by every recipe.
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <utility>

namespace sl::synth {

namespace {
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
constexpr float kRate = static_cast<float>(kSynthSampleRate);
}  // namespace

// Xorshift never turns a nonzero state into zero, which is why the constructor replaces seed 0.
// The top 24 bits fit a float exactly: 0 gives -1, 8388608 gives 0 and 16777215 falls just short
// of 1.
float Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) / 8388608.f - 1.f;
}

float Noise::Range(float lo, float hi) {
    return lo + (hi - lo) * 0.5f * (Next() + 1.f);
}

float Oscillator::Next(float hz) {
    float out = std::sin(phase_);
    phase_ += kTwoPi * hz / kRate;
    // One subtraction is enough to keep the phase small, and the sine precise, while hz stays
    // below the sample rate.
    if (phase_ > kTwoPi) phase_ -= kTwoPi;
    return out;
}

OnePoleLowPass::OnePoleLowPass(float hz) : a_(1.f - std::exp(-kTwoPi * hz / kRate)) {}

float OnePoleLowPass::Next(float in) {
    z_ += a_ * (in - z_);
    return z_;
}

BandPass::BandPass(float hz, float q)
    : f_(2.f * std::sin(std::numbers::pi_v<float> * hz / kRate)), q_(1.f / q) {}

float BandPass::Next(float in) {
    // Takes the band from the previous sample; the high part then needs this new low, so the order
    // matters.
    low_ += f_ * band_;
    float high = in - low_ - q_ * band_;
    band_ += f_ * high;
    return band_;
}

float Decay(float t, float tau) {
    return std::exp(-t / tau);
}

float Rise(float t, float seconds) {
    // Also covers a fade of zero seconds, which would otherwise divide by zero below.
    if (t >= seconds) return 1.f;
    return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * t / seconds);
}

float Glide(float t, float from, float to, float seconds) {
    float u = std::min(t / seconds, 1.f);
    // Both ends must be above zero; 200 to 800 passes 400 halfway.
    return from * std::pow(to / from, u);
}

std::vector<float> Silence(float seconds) {
    return std::vector<float>(static_cast<size_t>(std::lround(seconds * kRate)), 0.f);
}

float Time(size_t i) {
    return static_cast<float>(i) / kRate;
}

AudioClipRef Finish(std::string name, std::vector<float> samples, float peak, float fadeIn,
                    float fadeOut) {
    const size_t n = samples.size();
    for (size_t i = 0; i < n; ++i) {
        float fromEnd = static_cast<float>(n - 1 - i) / kRate;
        samples[i] *= Rise(Time(i), fadeIn) * Rise(fromEnd, fadeOut);
    }
    // Measured after the fades, so the loudest sample left lands on the peak: a top of 0.5 and a
    // peak of 0.8 scale by 1.6.
    float top = 0;
    for (float s : samples)
        top = std::max(top, std::abs(s));
    // An empty or all-zero clip has no level to scale from.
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

}  // namespace sl::synth
