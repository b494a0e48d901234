// The scene: owns every object, runs the components' life-cycle steps, deferred removal and the
// timed sequences. Frame order and scene loading belong to the engine (engine.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/template_object.h"

namespace sl {

class Engine;

class Scene {
  public:
    explicit Scene(Engine& engine);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Copies a template under `parent` (or at the top of the scene).
    GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
    // Removal at the end of this frame, or once `delaySeconds` of game time have passed.
    void Destroy(GameObject* object, float delaySeconds = 0);
    // Marks the object's whole tree to survive scene loads.
    void DontDestroyOnLoad(GameObject* object);

    // While a build is open, creation steps wait until the outermost build ends, so that a
    // builder can wire fields before any component's creation step reads them.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    // The first component of type T on an active object, in creation order, or nullptr.
    template <class T>
    T* FindObjectOfType() const {
        for (Component* c : components_) {
            if (c->destroyed_ || !c->owner_->activeInHierarchy()) continue;
            if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }
    template <class T>
    int CountObjectsOfType() const {
        int n = 0;
        for (Component* c : components_) {
            if (c->destroyed_ || !c->owner_->activeInHierarchy()) continue;
            n += dynamic_cast<T*>(c) ? 1 : 0;
        }
        return n;
    }
    GameObject* FindObject(const std::string& name) const;

    size_t objectCount() const { return objects_.size() - removedSinceCompaction_; }
    std::vector<GameObject*> RootObjects() const;
    // The same into `out`, reusing its storage: for per-frame walks that must not allocate.
    void GetRootObjects(std::vector<GameObject*>& out) const;
    size_t routineCount() const { return routines_.size(); }

    // Engine side, called by the frame in its order.
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunRoutines();
    void ProcessDestroys();
    // Removes every object not marked to survive scene loads, at once.
    void ClearForSceneLoad();
    // Removes everything, for shutdown.
    void Clear();

    // Component side.
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopRoutinesOf(const Component& owner);

  private:
    friend class GameObject;
    friend class Component;
    struct RoutineEntry;
    struct PendingDestroy {
        Ref<GameObject> object;
        double at;
    };

    void OnComponentAttached(Component* c);
    void RequestAwake(Component* c);
    void Awaken(Component* c);
    void CallOnEnable(Component* c);
    void CallOnDisable(Component* c);
    void QueueStart(Component* c);
    void OnObjectDeactivated(GameObject& object);
    void KillRoutinesOf(GameObject& object);
    void DestroyNow(GameObject* object);
    // Frees removed objects; with `force` at once, else only once enough have piled up that
    // the walk over every list pays for itself.
    void Compact(bool force = false);

    Engine& engine_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;
    // Only the components that take frame or physics steps: most (labels, colliders,
    // renderers) take none, and with thousands of them the walk itself costs.
    std::vector<Component*> updating_;
    std::vector<Component*> fixedUpdating_;
    std::vector<Ref<Component>> pendingAwake_;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<PendingDestroy> pendingDestroy_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    RoutineId nextRoutineId_ = 1;
    int buildDepth_ = 0;
    bool needsCompaction_ = false;
    size_t removedSinceCompaction_ = 0;
};

}  // namespace sl
