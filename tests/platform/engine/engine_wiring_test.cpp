// What Engine hands the rooms below it: the sound device the scene's sources play on, and the
// tween runner the tween calls land on, which follows the engine whose frame runs.
#include <gtest/gtest.h>

#include <memory>

#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/scene/game_object.h"
#include "platform/tween/tween_runner.h"
#include "platform/tween/tweens.h"

namespace {

// Starts a tween on its own object in its next frame step.
class TweenStarter : public sl::Component {
  public:
    float value = 0;
    bool pending = false;
    void Update() override {
        if (!pending) return;
        pending = false;
        sl::TweenFloat(
            *this, [this] { return value; }, [this](float v) { value = v; }, 1, 10);
    }
};

sl::AudioClipRef OneSecondClip() {
    auto clip = std::make_shared<sl::AudioClip>();
    clip->samples.assign(44100, 0.f);
    return clip;
}

}  // namespace

TEST(EngineWiringTest, SourcesPlayOnTheDeviceSetLast) {
    sl::Engine engine;
    auto* source = engine.scene().CreateObject("speaker")->AddComponent<sl::AudioSource>();
    source->clip = OneSecondClip();
    auto device = std::make_unique<sl::SilentAudioDevice>();
    sl::SilentAudioDevice* later = device.get();
    engine.SetAudioDevice(std::move(device));
    source->Play();
    EXPECT_EQ(later->playsStarted(), 1);
    EXPECT_TRUE(source->isPlaying());
    engine.RunFrame(1.5);
    EXPECT_FALSE(source->isPlaying()) << "timed on the engine's unscaled clock";
}

TEST(EngineWiringTest, TweenCallsLandOnTheRunnerOfTheFrameThatMadeThem) {
    sl::Engine first;
    auto* starter = first.scene().CreateObject("starter")->AddComponent<TweenStarter>();
    {
        sl::Engine second;  // made last: current outside any frame
        EXPECT_EQ(sl::CurrentTweenRunner(), &second.tweens());
        starter->pending = true;
        first.RunFrame(0.1);
        EXPECT_EQ(first.tweens().Count(), 1u) << "made in the first engine's frame";
        EXPECT_EQ(second.tweens().Count(), 0u);
        EXPECT_EQ(sl::CurrentTweenRunner(), &second.tweens()) << "given back after the frame";
    }
    EXPECT_EQ(sl::CurrentTweenRunner(), &first.tweens()) << "given back as the second one ends";
}
