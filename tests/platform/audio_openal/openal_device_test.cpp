// The OpenAL device heard through its loopback mix: pitch, gain, looping, voice reuse and
// stealing; and the factory's fallback to silence without a sound card.
#include "platform/audio_openal/openal_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/audio/synth.h"
#include "platform/scene/log.h"

namespace {

// Plays short synthesised clips on a loopback device and pulls the mix out as float samples, which
// are then measured for loudness, peak and audible end. Playback moves on only as samples are
// rendered, so the tests need no waiting and no sound card. A voice that has played out stops
// reporting as playing after the render, but its slot and an unused clip are given back by Update.
// Tests that need the loopback extension are skipped without it; the last one opens the default
// device instead.
constexpr int kRate = 44100;

// Rounds instead of truncating, so a product that lands just under a whole number does not lose a
// frame: 0.12 s gives 5292.
int Frames(double seconds) {
    return static_cast<int>(std::lround(seconds * kRate));
}

float Rms(const std::vector<float>& s) {
    double sum = 0;
    for (float x : s)
        sum += static_cast<double>(x) * x;
    // An empty buffer counts as silence; dividing by its size would give NaN.
    return s.empty() ? 0.f : static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

float Peak(const std::vector<float>& s) {
    float peak = 0;
    for (float x : s)
        peak = std::max(peak, std::abs(x));
    return peak;
}

// A test clip built from the synthesis parts: a tone that dies away and fades to rest at its end,
// as a short sound effect does.
sl::AudioClipRef Tone(const char* name, float seconds, float hz, float tau) {
    std::vector<float> s = sl::synth::Silence(seconds);
    sl::synth::Oscillator osc;
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = osc.Next(hz) * sl::synth::Decay(sl::synth::Time(i), tau);
    return sl::synth::Finish(name, std::move(s), 0.4f, 0.001f, 0.01f);
}

// At 0.12 s long, the clip lasts 0.15 s at pitch 0.8, which is the 30 ms difference the pitch test
// relies on.
sl::AudioClipRef Hit() {
    return Tone("Hit", 0.12f, 1200.f, 0.022f);
}

// Seconds from the start to the last sample louder than `threshold`; -1 when none is.
double AudibleEnd(const std::vector<float>& s, float threshold, int channels = 1) {
    // Testing before the decrement lets the unsigned index reach 0 without wrapping round, and
    // skips the loop for an empty buffer.
    for (size_t i = s.size(); i-- > 0;) {
        if (std::abs(s[i]) > threshold)
            return static_cast<double>(i / static_cast<size_t>(channels)) / kRate;
    }
    return -1;
}

class OpenAlDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip or a fatal failure in SetUp keeps the test body from running, so the tests use
        // the device without a null check.
        if (!sl::OpenAlDevice::HasLoopback())
            GTEST_SKIP() << "this OpenAL has no ALC_SOFT_loopback, so its mix cannot be heard";
        device = sl::OpenAlDevice::OpenLoopback(kRate);
        ASSERT_TRUE(device);
        ASSERT_EQ(device->channels(), 1);
    }

    std::vector<float> Render(double seconds) {
        // The buffer holds frames times channels, while RenderSamples is given the number of
        // frames alone.
        std::vector<float> out(static_cast<size_t>(Frames(seconds) * device->channels()));
        device->RenderSamples(out.data(), Frames(seconds));
        return out;
    }

    std::unique_ptr<sl::OpenAlDevice> device;
    sl::AudioClipRef hit = Hit();
};

class OpenAlPitchTest : public OpenAlDeviceTest, public ::testing::WithParamInterface<float> {};

TEST_P(OpenAlPitchTest, HitSoundsForItsLengthOverPitch) {
    const float pitch = GetParam();
    const double expected = hit->length() / pitch;
    ASSERT_NE(device->Play(hit, 1.f, pitch, false), 0u);
    // Renders 0.1 s beyond the expected end, so a clip that sounds too long is caught as well as
    // one that is too short.
    std::vector<float> out = Render(expected + 0.1);

    // Loudness is taken over the expected length only; the silent tail would pull the average
    // down.
    std::vector<float> sounding(out.begin(), out.begin() + Frames(expected));
    EXPECT_GT(Rms(sounding), 0.02f);
    EXPECT_LE(Peak(out), 1.f);
    // The clip fades to silence over its last milliseconds, so its audible end lies just
    // before its length; 3 ms is far finer than the 30 ms a 0.8 pitch adds.
    EXPECT_NEAR(AudibleEnd(out, 1e-4f), expected, 0.003);
}

// The expected lengths are 0.12 s, about 0.126 s and 0.15 s.
INSTANTIATE_TEST_SUITE_P(Pitches, OpenAlPitchTest, ::testing::Values(1.f, 0.95f, 0.8f));

TEST_F(OpenAlDeviceTest, LoopingVoiceRepeatsFollowsItsGainAndEndsOnStop) {
    const double period = hit->length();
    sl::VoiceId voice = device->Play(hit, 1.f, 1.f, true);
    ASSERT_NE(voice, 0u);
    float first = Rms(Render(period));
    Render(period);
    EXPECT_NEAR(Rms(Render(period)), first, first * 0.05f) << "the third pass is as loud";

    device->SetGain(voice, 0.5f);
    Render(period);  // the mixer eases into a new gain
    EXPECT_NEAR(Rms(Render(period)), first * 0.5f, first * 0.05f);
    EXPECT_TRUE(device->IsPlaying(voice));

    device->Stop(voice);
    EXPECT_FALSE(device->IsPlaying(voice));
    Render(0.01);
    // Silent to within the dither of a 16-bit mix, the fallback output format.
    EXPECT_LT(Peak(Render(period)), 1e-4f);
}

TEST_F(OpenAlDeviceTest, FinishedVoicesAndUnsharedClipsAreFreedByUpdate) {
    sl::VoiceId voice = device->Play(hit, 1.f, 1.f, false);
    EXPECT_TRUE(device->IsPlaying(voice));
    EXPECT_EQ(device->busyVoices(), 1);
    Render(hit->length() + 0.05);
    EXPECT_FALSE(device->IsPlaying(voice));

    device->Update();
    EXPECT_EQ(device->busyVoices(), 0);
    // The finished voice has let go of the clip, but the fixture's own reference keeps it in the
    // cache.
    EXPECT_EQ(device->cachedClips(), 1) << "the test still holds the clip";
    device->Play(hit, 1.f, 1.f, false);
    EXPECT_EQ(device->cachedClips(), 1) << "a clip is uploaded once";

    // The second voice must play out before the reference is dropped, so that nothing but the
    // cache still holds the clip at the Update.
    Render(hit->length() + 0.05);
    hit.reset();
    device->Update();
    EXPECT_EQ(device->cachedClips(), 0);
}

TEST(OpenAlVoicePoolTest, FullPoolTakesTheOldestOneShotAndSparesLoops) {
    if (!sl::OpenAlDevice::HasLoopback()) GTEST_SKIP() << "this OpenAL has no ALC_SOFT_loopback";
    auto device = sl::OpenAlDevice::OpenLoopback(kRate, 1, /*voices=*/3);
    ASSERT_TRUE(device);
    ASSERT_EQ(device->voiceCount(), 3);
    auto music = Tone("Music", 0.25f, 500.f, 0.085f);
    auto hit = Hit();

    sl::VoiceId loop = device->Play(music, 1.f, 1.f, true);
    sl::VoiceId oldest = device->Play(hit, 1.f, 1.f, false);
    sl::VoiceId newer = device->Play(hit, 1.f, 1.f, false);
    // The loop and two hits fill all three voices, so this fourth play has to take one over.
    sl::VoiceId newest = device->Play(hit, 1.f, 1.f, false);
    EXPECT_NE(newest, 0u);
    // The voice is reused but its id is not: the old id must read as stopped instead of pointing
    // at the new sound.
    EXPECT_NE(newest, oldest);
    EXPECT_FALSE(device->IsPlaying(oldest));
    EXPECT_TRUE(device->IsPlaying(newer));
    EXPECT_TRUE(device->IsPlaying(newest));
    EXPECT_TRUE(device->IsPlaying(loop));

    // Frees both one-shot voices so that two more loops can fill the pool.
    device->Stop(newer);
    device->Stop(newest);
    device->Play(music, 1.f, 1.f, true);
    device->Play(music, 1.f, 1.f, true);
    EXPECT_EQ(device->Play(hit, 1.f, 1.f, false), 0u) << "only loops left: no voice is taken";
    EXPECT_TRUE(device->IsPlaying(loop));
    // Four plays, two more loops and the refused hit make seven: the count includes a play that
    // got no voice.
    EXPECT_EQ(device->playsStarted(), 7);
}

TEST_F(OpenAlDeviceTest, OutOfRangeValuesPlayAndEmptyClipsDoNot) {
    sl::LogCapture log;
    // A negative gain, a zero pitch and NaN must still give a voice, and the empty log below shows
    // that they raise no complaint.
    EXPECT_NE(device->Play(hit, -1.f, 0.f, false), 0u);
    EXPECT_NE(device->Play(hit, NAN, NAN, false), 0u);
    EXPECT_EQ(device->Play(nullptr, 1.f, 1.f, false), 0u);
    EXPECT_EQ(device->Play(std::make_shared<sl::AudioClip>(), 1.f, 1.f, false), 0u);
    // Id 0 and an id that was never handed out are ignored without a log line.
    device->Stop(0);
    device->SetGain(12345, 1.f);
    // The streamed text is evaluated only on failure, when the list has at least one line, so
    // front() is never called on an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front().text;
}

TEST(OpenAlLoopbackTest, StereoMixCarriesACentredVoiceOnBothChannels) {
    if (!sl::OpenAlDevice::HasLoopback()) GTEST_SKIP() << "this OpenAL has no ALC_SOFT_loopback";
    auto device = sl::OpenAlDevice::OpenLoopback(kRate, 2);
    ASSERT_TRUE(device);
    ASSERT_EQ(device->channels(), 2);
    auto clip = Hit();
    device->Play(clip, 1.f, 1.f, false);
    const int frames = Frames(clip->length());
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    device->RenderSamples(out.data(), frames);
    std::vector<float> left, right;
    for (size_t i = 0; i < out.size() / 2; ++i) {
        // Stereo samples are interleaved: even indices are left, odd ones right.
        left.push_back(out[2 * i]);
        right.push_back(out[2 * i + 1]);
    }
    EXPECT_GT(Rms(left), 0.01f);
    EXPECT_NEAR(Rms(left), Rms(right), Rms(left) * 0.01f);
}

// Wherever the tests run, the game gets a device; without a sound card it says so once.
TEST(OpenDefaultAudioDeviceTest, GivesAPlayableDeviceAndWarnsOnlyWhenSilent) {
    sl::LogCapture log;
    auto device = sl::OpenDefaultAudioDevice();
    ASSERT_TRUE(device);
    // Tells which device the factory chose, so the same test holds on machines with and without a
    // sound card.
    bool silent = dynamic_cast<sl::SilentAudioDevice*>(device.get()) != nullptr;
    EXPECT_EQ(log.Count("no audio device: the game plays silent"), silent ? 1 : 0);
    int warnings = 0;
    // Counts warnings of every text, so a second, different one would fail the test too.
    for (const auto& line : log.lines)
        warnings += line.level == sl::LogLevel::Warning ? 1 : 0;
    EXPECT_EQ(warnings, silent ? 1 : 0);
    // Gain 0 keeps the test inaudible on a real sound card; both kinds of device must still return
    // a voice id.
    EXPECT_NE(device->Play(Tone("Click", 0.06f, 1900.f, 0.006f), 0.f, 1.f, false), 0u);
    device->Update();
}

}  // namespace
