// The engine: one scene, the clock, the random source, the scene list and the services, and
// `RunFrame`, the one call that advances everything by one frame. Nothing in it blocks, so a
// browser's animation callback can drive it as well as a desktop loop or a test.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/random.h"
#include "platform/scene/scene.h"
#include "platform/scene/screen.h"
#include "platform/scene/time.h"
#include "platform/services/services.h"

namespace sl {

class AudioDevice;
class Input;
class KeyValueStore;
class PhysicsWorld;
class TweenRunner;
class PhysicsBridge;

// The pointer cursor that scene code asks for: an RGBA image (empty for the system arrow) with
// its hot spot, and whether it is shown. The host applies it when `version` changes.
struct CursorState {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    int hotX = 0, hotY = 0;
    bool visible = true;
    unsigned version = 0;
};

// One entry of the scene list: its name and the builder that fills a fresh scene.
struct SceneEntry {
    std::string name;
    std::function<void(Scene&)> build;  // creates the scene's objects
};

// Wires the scene to the clock and the services and runs the frames: see the file comment.
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine whose frame is running, or the one made last; scene code reaches it through
    // its components, its static lookups (singletons) through this.
    static Engine* Current() { return current_; }

    Scene& scene() { return *scene_; }
    Time& time() { return time_; }
    Random& random() { return random_; }
    Screen& screen() { return screen_; }
    KeyValueStore& store() { return *store_; }
    void SetStore(std::unique_ptr<KeyValueStore> store);
    PhysicsWorld& physics() { return *physics_; }
    PhysicsBridge& physicsBridge() { return *physicsBridge_; }
    TweenRunner& tweens() { return *tweens_; }
    Input& input() { return *input_; }
    AudioDevice& audio() { return *audio_; }
    Services& services() { return services_; }
    const CursorState& cursor() const { return cursor_; }
    std::vector<DebugLine>& debugLines() { return scene_->debugLines(); }
    void SetCursorImage(int width, int height, std::vector<unsigned char> rgba, int hotX, int hotY);
    void SetCursorVisible(bool visible);
    void SetAudioDevice(std::unique_ptr<AudioDevice> device);

    // Scene list, in build-index order.
    void SetSceneList(std::vector<SceneEntry> scenes) { scenes_ = std::move(scenes); }
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    int activeSceneIndex() const { return activeScene_; }
    const std::string& activeSceneName() const;
    // Replaces the current scene with the one at `index` at the frame's safe point (after the
    // removals); a load asked for outside a frame happens at once, and one asked for while a
    // scene is being built follows right after that build. Out of range: refused with an
    // error line.
    void LoadScene(int index);
    bool sceneLoadPending() const { return pendingScene_ >= 0; }

    // One frame of `dt` real seconds: input, physics steps of 0.02 s of scaled time, frame
    // steps, timed sequences, tweens, removals, scene load, store commit, drawing.
    void RunFrame(double dt);

    // Hooks for the host: input events at the frame's start, drawing at its end.
    std::function<void()> onInput;
    std::function<void()> onDraw;

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Commits the store and removes every object; the host calls it once when the app ends.
    void Shutdown();

  private:
    void DoLoadScene(int index);
    void PhysicsStep();

    Time time_;
    Random random_;
    Screen screen_;
    Services services_;
    CursorState cursor_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<PhysicsBridge> physicsBridge_;
    std::unique_ptr<TweenRunner> tweens_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<Scene> scene_;
    std::vector<SceneEntry> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    bool inFrame_ = false;
    bool loading_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    double physicsAccumulator_ = 0;
    Engine* previous_ = nullptr;
    TweenRunner* previousTweens_ = nullptr;  // the tween calls' runner before this engine's
    static inline Engine* current_ = nullptr;
};

}  // namespace sl
