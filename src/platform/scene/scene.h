// The scene: owns every object, runs the components' life-cycle steps, deferred removal and the
// timed sequences (through its scheduler), and hands its components the clock, random source,
// screen and services of whoever runs it. Frame order and scene loading belong to the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/game_object.h"
#include "platform/scene/holed_list.h"
#include "platform/scene/math.h"
#include "platform/scene/random.h"
#include "platform/scene/routine_scheduler.h"
#include "platform/scene/screen.h"
#include "platform/scene/template_object.h"
#include "platform/scene/time.h"

namespace sl {

// Whoever runs the scene; opaque here, so the bottom floor needs nothing of it.
class Engine;

// A line segment in the world for debugging aids; drawn by the renderer in the frame it was
// added, then dropped.
struct DebugLine {
    Vec3 from, to;
    Color color;
};

// A frame step for many things at once, kept by a room above the scene in its own arrays (the
// particles of every burst, say) instead of one component step each: with tens of thousands of
// them, the calls and the walk over their components would cost more than the work.
class FramePass {
  public:
    virtual void RunFramePass() = 0;

  protected:
    ~FramePass() = default;
};

// Every object of one running world, and what its components may reach: see the file comment.
class Scene {
  public:
    // The clock, random source and screen belong to whoever runs the scene and outlive it.
    Scene(const Time& time, Random& random, Screen& screen);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const Time& time() const { return time_; }
    Random& random() const { return random_; }
    Screen& screen() const { return screen_; }
    // Segments to draw this frame; whoever runs the frames clears them after drawing.
    std::vector<DebugLine>& debugLines() { return debugLines_; }

    // The engine that runs this scene, for the game's code (Component::engine()); the platform's
    // rooms below the engine never call it. Set by the engine as it wires the scene.
    Engine& engine() const { return *engine_; }
    void SetEngine(Engine* engine) { engine_ = engine; }

    // A service of a room above this one (the collision world, the sound device, ...), keyed by
    // its type: the engine provides each as it wires the scene, the room's components find it
    // here. Providing again replaces; `Service<T>()` is only for a type that was provided.
    template <class T>
    void Provide(T* service) {
        SetService(&kServiceKey<T>, service);
    }
    template <class T>
    T& Service() const {
        return *static_cast<T*>(FindService(&kServiceKey<T>));
    }
    // The service of type T, or null when none is provided.
    template <class T>
    T* TryService() const {
        return static_cast<T*>(FindService(&kServiceKey<T>));
    }

    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Copies a template under `parent` (or at the top of the scene).
    GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
    // Removal at the end of this frame, or once `delaySeconds` of game time have passed.
    void Destroy(GameObject* object, float delaySeconds = 0);
    // Destroy(object) for each in turn, for a pass that removes many objects it has not read
    // lately (the bursts whose sparks faded this frame): each mark is asked for a few ahead.
    void DestroyAll(std::span<GameObject* const> objects);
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
            if (!c || !c->ownerActive_) continue;
            if (auto* t = dynamic_cast<T*>(c)) return t;
        }
        return nullptr;
    }
    // The first active component of type T, in creation order, for which `keep` holds.
    template <class T, class Keep>
    T* FindObjectOfType(Keep keep) const {
        for (Component* c : components_) {
            if (!c || !c->ownerActive_) continue;
            if (auto* t = dynamic_cast<T*>(c); t && keep(*t)) return t;
        }
        return nullptr;
    }
    template <class T>
    int CountObjectsOfType() const {
        int n = 0;
        for (Component* c : components_) {
            if (!c || !c->ownerActive_) continue;
            n += dynamic_cast<T*>(c) ? 1 : 0;
        }
        return n;
    }
    GameObject* FindObject(const std::string& name) const;

    size_t objectCount() const { return objects_.liveCount(); }
    std::vector<GameObject*> RootObjects() const;
    // The same into `out`, reusing its storage: for per-frame walks that must not allocate.
    void GetRootObjects(std::vector<GameObject*>& out) const;
    size_t routineCount() const { return scheduler_.count(); }
    // Changes whenever an object is made or removed, re-parented or moved among its siblings,
    // switched on or off, or a component is added or switched: a walker that keeps what it
    // found in the tree (a renderer's draw list) may reuse it while this stays the same. A
    // root's own `subtreeVersion()` changes with the same events inside its tree, and
    // `rootsVersion()` whenever the list of roots would read differently. The values come
    // from one count for the process, so no two states of any scenes share one.
    uint64_t treeVersion() const { return treeVersion_; }
    uint64_t rootsVersion() const { return rootsVersion_; }

    // Runs `pass` at the start of every frame-step pass (RunUpdate), after the passes added
    // before it, until it is taken away. Neither is done while the passes run.
    void AddFramePass(FramePass* pass) { framePasses_.push_back(pass); }
    void RemoveFramePass(FramePass* pass) { std::erase(framePasses_, pass); }

    // Engine side, called by the frame in its order.
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunRoutines() { scheduler_.Run(); }
    void ProcessDestroys();
    // Removes every object not marked to survive scene loads, at once.
    void ClearForSceneLoad();
    // Removes everything, for shutdown.
    void Clear();

    // Component side; the scheduler does the work.
    RoutineId StartRoutine(Component& owner, Routine routine) {
        return scheduler_.Start(owner, std::move(routine));
    }
    void StopRoutine(RoutineId id) { scheduler_.Stop(id); }
    void StopRoutinesOf(const Component& owner) { scheduler_.StopAllOf(owner); }

  private:
    friend class GameObject;
    friend class Component;
    friend class Transform;  // re-parenting and sibling order change the tree
    // Something in `where`'s tree changed: a new version for the scene and for its root.
    void TreeChanged(GameObject& where);
    // The list of roots changed.
    void RootsChanged();
    // After `object` moved from `oldParent` (null for a root) to its parent now.
    void Reparented(GameObject& object, Transform* oldParent);
    // One distinct address per service type.
    template <class T>
    static constexpr char kServiceKey = 0;
    void SetService(const void* key, void* service);
    void* FindService(const void* key) const;

    // An object to remove once scaled time reaches `at`. One removed at the frame's end is held
    // by address alone: nothing frees it before its batch reads it (a removed one is freed with
    // the batch after its own), so asking costs no look at its liveness counter, a cold line
    // apiece with a label and a burst per contact. A later removal keeps
    // the object's token, as the object may be gone and freed by then.
    struct PendingDestroy {
        GameObject* object;
        AliveToken alive;  // empty for a removal at the frame's end
        double at;
        // The object, or null once it is gone.
        GameObject* Get() const {
            if (alive == AliveToken()) return object->destroyed_ ? nullptr : object;
            return alive.expired() ? nullptr : object;
        }
    };

    void OnComponentAttached(Component* c);
    void RequestAwake(Component* c);
    void Awaken(Component* c);
    void CallOnEnable(Component* c);
    void CallOnDisable(Component* c);
    void QueueStart(Component* c);
    void OnObjectDeactivated(GameObject& object) { scheduler_.KillAllOf(object); }
    using Batch = std::vector<Component*>;
    Batch TakeBatch(Batch& pending);
    void GiveBackBatch(Batch&& batch);
    // Drops the removed parts from the queues and the batches being run, before any is freed.
    void DropGoneFromQueues();
    // Makes an object from the pool, named by a string or a kept name, lists it and hangs it
    // under `parent`.
    // `counted` false leaves the change of the tree to be counted by the caller (Instantiate).
    template <class Name>
    GameObject* MakeObject(Name name, Transform* parent, bool counted = true);
    GameObject* Place(GameObject* object, Transform* parent, bool counted = true);
    // Whether a component added to `object` is part of a copy's making, which Instantiate
    // counts as one change once its builder is done.
    bool InFreshCopy(const GameObject& object) const { return &object == freshCopy_; }
    void DestroyNow(GameObject* object);
    // DestroyNow for an object without children whose parts declare no switch-off or removal
    // step: nothing is called, so nothing can change under the walk.
    void RemoveQuietLeaf(GameObject* object);
    // Lets a removed object go of its parent (or the list of roots) and of the list of objects.
    void Unlist(GameObject* object);
    // A removed object's part leaves the scene's lists; its handles read as missing from now on.
    void UnlistComponent(Component* c);
    // Frees the removed objects and closes up the lists' holes: with `force` all of them, else
    // those of a list whose holes make half of it.
    void Compact(bool force = false);

    const Time& time_;
    Random& random_;
    Screen& screen_;
    Engine* engine_ = nullptr;
    std::vector<std::pair<const void*, void*>> services_;
    std::vector<DebugLine> debugLines_;
    // Objects come from the scene's own pool, so its chunks go with it; declared before the list
    // that gives them back.
    SlotPool objectPool_{sizeof(GameObject), alignof(GameObject)};
    // Every live object, in creation order; the scene owns them. A removed object leaves its
    // place at once and waits in `removed_`, then in `removedBefore_`, until the next batch of
    // removals is over (see Compact).
    HoledList<GameObject, &GameObject::listPlace_> objects_;
    std::vector<GameObject*> removed_, removedBefore_;
    HoledList<Component, &Component::listPlace_> components_;
    // Only the components that take frame or physics steps: most (labels, colliders,
    // renderers) take none, and with thousands of them the walk itself costs.
    HoledList<Component, &Component::updatePlace_> updating_;
    HoledList<Component, &Component::fixedUpdatePlace_> fixedUpdating_;
    std::vector<FramePass*> framePasses_;
    // Parts waiting for their creation step or their start, held by address: a handle would take
    // a liveness counter for each (a spark burst's, per contact) only to be read once. A part
    // removed while it waits sets `queuedGone_`, and the next close-up drops it from here and
    // from the batches being run before any part is freed (DropGoneFromQueues); until then its
    // memory is still held and its `destroyed_` says it is gone.
    Batch pendingAwake_;
    Batch pendingStart_;
    std::vector<Batch*> runningBatches_;
    bool queuedGone_ = false;
    std::vector<PendingDestroy> pendingDestroy_;
    // Lists that the passes above take their batch into and hand back, so that each keeps its
    // room from frame to frame; a pass that runs inside another (creation inside a creation
    // step) takes another list.
    std::vector<Batch> spareBatches_;
    std::vector<PendingDestroy> laterDestroys_;
    std::vector<GameObject*> dueDestroys_;
    size_t removalPeak_ = 0;  // the most the removal queues held since they last gave back room
    RoutineScheduler scheduler_;
    int buildDepth_ = 0;
    GameObject* freshCopy_ = nullptr;  // the copy whose builder runs now, if any
    uint64_t treeVersion_ = 0;
    uint64_t rootsVersion_ = 0;
};

}  // namespace sl
