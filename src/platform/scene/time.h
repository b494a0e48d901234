// The engine clock: scaled game time, unscaled time, the time since the scene was loaded.
// Advanced only by the engine's frame; everything else reads it.
#pragma once

namespace sl {

class Time {
  public:
    static constexpr float kFixedDeltaTime = 0.02f;

    float deltaTime() const { return static_cast<float>(deltaTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float time() const { return static_cast<float>(time_); }
    double timeExact() const { return time_; }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    float timeSinceLevelLoad() const { return static_cast<float>(time_ - levelLoadTime_); }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    float timeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    // A pause the player asked for holds game time at 0 whatever the time scale is, so that
    // whoever sets the scale back to 1 (the page coming back into view) does not end it.
    bool paused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    long long frameCount() const { return frameCount_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Engine side: one frame of `unscaledDt` real seconds begins.
    void BeginFrame(double unscaledDt) {
        unscaledDeltaTime_ = unscaledDt;
        deltaTime_ = paused_ ? 0 : unscaledDt * timeScale_;
        unscaledTime_ += unscaledDt;
        time_ += deltaTime_;
        ++frameCount_;
    }
    void MarkLevelLoaded() { levelLoadTime_ = time_; }

  private:
    // Doubles inside, so hours of play do not drift; callers see single-precision floats.
    double time_ = 0, unscaledTime_ = 0, deltaTime_ = 0, unscaledDeltaTime_ = 0;
    double levelLoadTime_ = 0;
    float timeScale_ = 1;
    bool paused_ = false;
    long long frameCount_ = 0;
    int targetFrameRate_ = -1;
};

}  // namespace sl
