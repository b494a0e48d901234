// The recipes of the game's sounds, built from the platform's synthesis parts.
#include "art/sounds.h"

#include <utility>

#include "platform/audio/synth.h"

using namespace sl::synth;

sl::AudioClipRef SynthBallBrickHit() {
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

sl::AudioClipRef SynthBrickBreak() {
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
        grainAge += 1.f / static_cast<float>(sl::kSynthSampleRate);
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

sl::AudioClipRef SynthNewBall() {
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

sl::AudioClipRef SynthClick() {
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

sl::AudioClipRef SynthCoin() {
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
