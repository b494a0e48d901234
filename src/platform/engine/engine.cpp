// The frame loop and scene loading.
#include "platform/engine/engine.h"

#include "platform/audio/audio_device.h"
#include "platform/input/input.h"
#include "platform/physics/physics_bridge.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/log.h"
#include "platform/store/key_value_store.h"
#include "platform/tween/tween_runner.h"
#include "platform/tween/tweens.h"

namespace sl {

// previous_ takes the old current_ in the initialiser list, before the body overwrites it, so the
// destructor can put it back. The memory store and silent audio let an engine run before a host
// sets others.
Engine::Engine()
    : store_(MakeMemoryStore()),
      physics_(std::make_unique<PhysicsWorld>()),
      tweens_(std::make_unique<TweenRunner>()),
      input_(std::make_unique<Input>()),
      audio_(std::make_unique<SilentAudioDevice>()),
      previous_(current_) {
    current_ = this;
    previousTweens_ = CurrentTweenRunner();
    SetCurrentTweenRunner(tweens_.get());
    physicsBridge_ = std::make_unique<PhysicsBridge>(*physics_);
    scene_ = std::make_unique<Scene>(time_, random_, screen_);
    // What the rooms' components reach through their scene.
    scene_->SetEngine(this);
    // The scene gets plain pointers while the engine keeps ownership, so code that replaces one of
    // these services must provide it again, as SetAudioDevice does.
    scene_->Provide(physics_.get());
    scene_->Provide(physicsBridge_.get());
    scene_->Provide(audio_.get());
}

// Objects are cleared while the services still exist, then the scene goes before the bridge it
// points to. The earlier engine and tween runner come back only if this engine is still the
// current one.
Engine::~Engine() {
    Shutdown();
    scene_.reset();
    physicsBridge_.reset();
    if (current_ == this) {
        current_ = previous_;
        SetCurrentTweenRunner(previousTweens_);
    }
}

void Engine::SetAudioDevice(std::unique_ptr<AudioDevice> device) {
    audio_ = std::move(device);
    scene_->Provide(audio_.get());
}

void Engine::SetCursorImage(int width, int height, std::vector<unsigned char> rgba, int hotX,
                            int hotY) {
    cursor_.width = width;
    cursor_.height = height;
    cursor_.rgba = std::move(rgba);
    cursor_.hotX = hotX;
    cursor_.hotY = hotY;
    // Counts up even for an identical image, unlike SetCursorVisible, which leaves the version
    // alone when nothing changes.
    ++cursor_.version;
}

void Engine::SetCursorVisible(bool visible) {
    if (cursor_.visible == visible) return;
    cursor_.visible = visible;
    ++cursor_.version;
}

void Engine::SetStore(std::unique_ptr<KeyValueStore> store) {
    store_ = std::move(store);
}

// The static empty string gives the returned reference something lasting to refer to; an index of
// -1, before the first load, ends there.
const std::string& Engine::activeSceneName() const {
    static const std::string kNone;
    return activeScene_ >= 0 && activeScene_ < sceneCount()
               ? scenes_[static_cast<size_t>(activeScene_)].name
               : kNone;
}

void Engine::LoadScene(int index) {
    if (index < 0 || index >= sceneCount()) {
        Log::Error("cannot load scene " + std::to_string(index) + ": the scene list has " +
                   std::to_string(sceneCount()) + " scenes");
        return;
    }
    // There is a single slot, so the last request wins: asking for 2 and then 3 within a frame
    // builds only 3.
    pendingScene_ = index;
    if (inFrame_ || loading_) return;
    while (pendingScene_ >= 0)
        DoLoadScene(pendingScene_);
}

void Engine::DoLoadScene(int index) {
    // Cleared before the build, so a LoadScene call made by the builder survives and the caller's
    // loop serves it next.
    pendingScene_ = -1;
    loading_ = true;
    scene_->ClearForSceneLoad();
    activeScene_ = index;
    time_.MarkLevelLoaded();
    scene_->BeginBuild();
    scenes_[static_cast<size_t>(index)].build(*scene_);
    scene_->EndBuild();
    loading_ = false;
}

void Engine::PhysicsStep() {
    scene_->RunPendingStarts();
    scene_->RunFixedUpdate();
    physicsBridge_->DispatchContacts();
}

void Engine::RunFrame(double dt) {
    Engine* outer = current_;
    TweenRunner* outerTweens = CurrentTweenRunner();
    current_ = this;
    SetCurrentTweenRunner(tweens_.get());
    inFrame_ = true;
    time_.BeginFrame(dt);

    if (onInput) onInput();
    input_->BeginFrame(*scene_, static_cast<float>(dt));
    scene_->RunPendingStarts();

    // With a deltaTime of 0.05 and steps of 0.02, two steps run and about 0.01 carries over to the
    // next frame.
    physicsAccumulator_ += time_.deltaTime();
    // A small tolerance so that frame times summing to a step exactly do not lose it to rounding.
    while (physicsAccumulator_ >= Time::kFixedDeltaTime - 1e-6) {
        physicsAccumulator_ -= Time::kFixedDeltaTime;
        PhysicsStep();
    }
    // Owners that move spheres from arrays bring the drawn transforms up to date here, before
    // any frame step, sequence, tween or drawing reads them.
    physicsBridge_->FinishSteps();

    // Physics steps may have created objects, whose starts have to run before their first update.
    scene_->RunPendingStarts();
    scene_->RunUpdate();
    scene_->RunRoutines();
    tweens_->Advance(time_.deltaTime());
    scene_->ProcessDestroys();
    // Loads wait until the updates, routines and tweens are done with the old scene; the drawing
    // below then shows the new one.
    while (pendingScene_ >= 0)
        DoLoadScene(pendingScene_);
    store_->Commit();
    audio_->Update();
    if (onDraw) onDraw();
    scene_->debugLines().clear();

    inFrame_ = false;
    current_ = outer;
    SetCurrentTweenRunner(outerTweens);
}

void Engine::Shutdown() {
    // The destructor calls this again after the host has, and the flag turns that second call into
    // nothing.
    if (shutDown_) return;
    shutDown_ = true;
    if (store_) store_->Commit();
    scene_->Clear();
}

}  // namespace sl
