// Object ownership, life-cycle dispatch, deferred removal and the timed-sequence scheduler.
#include "platform/scene/scene.h"

#include <algorithm>
#include <bit>
#include <iterator>
#include <limits>

#include "platform/engine/engine.h"

namespace sl {

struct Scene::RoutineEntry {
    RoutineId id;
    Component* owner;
    Ref<Component> ownerRef;
    GameObject* object;
    Routine routine;
    long long suspendedFrame = 0;
    bool running = false;
    bool dead = false;
};

Scene::Scene(Engine& engine) : engine_(engine) {}

Scene::~Scene() {
    Clear();
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject* obj = objects_.back().get();
    if (parent) {
        obj->transform().SetParent(parent, false);
        obj->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
        if (parent->gameObject().dontDestroyOnLoad_) obj->dontDestroyOnLoad_ = true;
    }
    return obj;
}

GameObject* Scene::Instantiate(const Template& tmpl, Transform* parent) {
    if (!tmpl) return nullptr;
    BeginBuild();
    GameObject* root = CreateObject(tmpl.name(), parent);
    tmpl.Build(*root);
    EndBuild();
    return root;
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object || object->destroyPending_) return;
    if (delaySeconds <= 0) object->destroyPending_ = true;
    pendingDestroy_.push_back({object, engine_.time().timeExact() + std::max(0.f, delaySeconds)});
}

void Scene::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Only a whole tree can survive: the mark goes on the root and everything under it.
    Transform* root = &object->transform();
    while (root->parent())
        root = root->parent();
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().dontDestroyOnLoad_ = true;
        for (Transform* c : t->children())
            stack.push_back(c);
    }
}

void Scene::EndBuild() {
    if (buildDepth_ > 0) --buildDepth_;
    if (buildDepth_ > 0) return;
    // Creation steps may create more objects; those run at once since no build is open now.
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (auto& ref : pending) {
        Component* c = ref.Get();
        if (c && !c->awakened_ && !c->destroyed_ && c->owner_->activeInHierarchy()) Awaken(c);
    }
}

GameObject* Scene::FindObject(const std::string& name) const {
    for (const auto& o : objects_) {
        if (!o->destroyPending_ && o->activeInHierarchy() && o->name() == name) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    GetRootObjects(roots);
    return roots;
}

void Scene::GetRootObjects(std::vector<GameObject*>& out) const {
    out.clear();
    for (const auto& o : objects_) {
        if (!o->destroyed_ && !o->transform().parent()) out.push_back(o.get());
    }
}

void Scene::OnComponentAttached(Component* c) {
    components_.push_back(c);
    if (c->wantsUpdate_) updating_.push_back(c);
    if (c->wantsFixedUpdate_) fixedUpdating_.push_back(c);
    if (c->owner_->activeInHierarchy()) RequestAwake(c);
}

void Scene::RequestAwake(Component* c) {
    if (buildDepth_ > 0) {
        pendingAwake_.push_back(c);
    } else {
        Awaken(c);
    }
}

void Scene::Awaken(Component* c) {
    c->awakened_ = true;
    Ref<Component> ref(c);
    c->Awake();
    if (!ref) return;
    if (c->enabled_ && c->owner_->activeInHierarchy()) CallOnEnable(c);
}

void Scene::CallOnEnable(Component* c) {
    if (c->onEnableCalled_ || c->destroyed_) return;
    c->onEnableCalled_ = true;
    c->OnEnable();
    QueueStart(c);
}

void Scene::CallOnDisable(Component* c) {
    if (!c->onEnableCalled_) return;
    c->onEnableCalled_ = false;
    c->OnDisable();
}

void Scene::QueueStart(Component* c) {
    if (c->started_ || c->queuedForStart_) return;
    c->queuedForStart_ = true;
    pendingStart_.push_back(c);
}

void Scene::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            c->queuedForStart_ = false;
            // One that is off now starts when it is next switched on (OnEnable queues it again).
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

namespace {
inline bool Steps(const GameObject* owner, bool started, bool enabled, bool destroyed) {
    return started && enabled && !destroyed && owner->activeInHierarchy();
}
}  // namespace

void Scene::RunFixedUpdate() {
    const size_t n = fixedUpdating_.size();  // components added during the pass wait
    for (size_t i = 0; i < n; ++i) {
        Component* c = fixedUpdating_[i];
        if (Steps(c->owner_, c->started_, c->enabled_, c->destroyed_)) c->FixedUpdate();
    }
}

void Scene::RunUpdate() {
    const size_t n = updating_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updating_[i];
        if (Steps(c->owner_, c->started_, c->enabled_, c->destroyed_)) c->Update();
    }
}

RoutineId Scene::StartRoutine(Component& owner, Routine routine) {
    if (!routine.Valid() || !owner.gameObject().activeInHierarchy()) return 0;
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->owner = &owner;
    entry->ownerRef = &owner;
    entry->object = &owner.gameObject();
    entry->routine = std::move(routine);
    RoutineEntry* e = entry.get();
    routines_.push_back(std::move(entry));
    ++e->object->routineCount_;
    RoutineId id = e->id;
    // The first steps run at once, up to the first wait.
    e->running = true;
    e->suspendedFrame = engine_.time().frameCount();
    e->routine.handle().resume();
    e->running = false;
    if (e->routine.Done() || e->dead) {
        if (!e->dead) {
            e->dead = true;
            --e->object->routineCount_;
        }
        e->routine.Reset();
        needsCompaction_ = true;
    }
    return id;
}

void Scene::StopRoutine(RoutineId id) {
    for (auto& e : routines_) {
        if (e->id != id || e->dead) continue;
        e->dead = true;
        --e->object->routineCount_;
        if (!e->running) e->routine.Reset();
        needsCompaction_ = true;
    }
}

void Scene::StopRoutinesOf(const Component& owner) {
    for (auto& e : routines_) {
        if (e->owner != &owner || e->dead) continue;
        e->dead = true;
        --e->object->routineCount_;
        if (!e->running) e->routine.Reset();
        needsCompaction_ = true;
    }
}

void Scene::KillRoutinesOf(GameObject& object) {
    if (object.routineCount_ == 0) return;
    for (auto& e : routines_) {
        if (e->object != &object || e->dead) continue;
        e->dead = true;
        --object.routineCount_;
        if (!e->running) e->routine.Reset();
    }
    needsCompaction_ = true;
}

void Scene::OnObjectDeactivated(GameObject& object) {
    KillRoutinesOf(object);
}

void Scene::RunRoutines() {
    const double now = engine_.time().timeExact();
    const long long frame = engine_.time().frameCount();
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry* e = routines_[i].get();
        if (e->dead) continue;
        if (!e->ownerRef || !e->object->activeInHierarchy()) {
            e->dead = true;
            --e->object->routineCount_;
            e->routine.Reset();
            needsCompaction_ = true;
            continue;
        }
        auto& p = e->routine.handle().promise();
        // Never resumed in the frame that suspended it; then when its wait has ended. A tiny
        // tolerance keeps waits that are whole multiples of the frame time from slipping a frame.
        bool ready =
            frame > e->suspendedFrame &&
            (p.resumeAtFrame > 0 ? frame >= p.resumeAtFrame : now >= p.resumeAtTime - 1e-7);
        if (!ready) continue;
        e->running = true;
        e->suspendedFrame = frame;
        e->routine.handle().resume();
        e->running = false;
        if (e->dead || e->routine.Done()) {
            if (!e->dead) {
                e->dead = true;
                --e->object->routineCount_;
            }
            e->routine.Reset();
            needsCompaction_ = true;
        }
    }
    if (needsCompaction_) {
        std::erase_if(routines_, [](const auto& e) { return e->dead; });
    }
}

void Scene::ProcessDestroys() {
    if (pendingDestroy_.empty()) return;
    const double now = engine_.time().timeExact();
    std::vector<GameObject*> due;
    std::vector<PendingDestroy> later;
    for (auto& p : pendingDestroy_) {
        GameObject* o = p.object.Get();
        if (!o) continue;
        if (p.at <= now + 1e-9) {
            due.push_back(o);
        } else {
            later.push_back(std::move(p));
        }
    }
    pendingDestroy_ = std::move(later);
    for (GameObject* o : due) {
        // An earlier removal in this batch may have taken it along with its parent; objects
        // stay allocated until compaction, so the flag is safe to read.
        if (!o->destroyed_) DestroyNow(o);
    }
    Compact();
}

void Scene::DestroyNow(GameObject* object) {
    // Switch-off first, for the whole tree, then removal steps children first.
    if (object->activeInHierarchy()) {
        object->activeSelf_ = false;
        object->UpdateActiveInHierarchy(false);
    }
    KillRoutinesOf(*object);
    auto children = object->transform().children();
    for (Transform* child : children)
        DestroyNow(&child->gameObject());
    for (auto& c : object->components_) {
        if (c->awakened_ && !c->destroyed_) c->OnDestroy();
        c->destroyed_ = true;
        c->ExpireHandles();
    }
    object->transform().SetParent(nullptr, false);
    object->destroyed_ = true;
    object->destroyPending_ = true;
    object->ExpireHandles();
    needsCompaction_ = true;
    ++removedSinceCompaction_;
}

namespace {

// Lists keep the room of the largest burst they ever held; over a long session rare bursts of
// labels would ratchet them up for good. After a compaction a list left at a quarter of its
// room, or any list at a level load, gives the rest back down to the next power of two, so the
// growth that follows takes the same steps it took the first time.
template <typename T>
void GiveBackIdleRoom(std::vector<T>& list, bool atLoad) {
    const size_t room = std::bit_ceil(std::max<size_t>(list.size(), 16));
    if (list.capacity() <= room || (!atLoad && list.size() >= list.capacity() / 4)) return;
    std::vector<T> smaller;
    smaller.reserve(room);
    std::move(list.begin(), list.end(), std::back_inserter(smaller));
    list.swap(smaller);
}

}  // namespace

void Scene::Compact(bool force) {
    if (!needsCompaction_) return;
    if (!force && removedSinceCompaction_ < std::max<size_t>(256, objects_.size() / 8)) {
        // Routines are few; dropping the ended ones every frame keeps the scheduler's walk short.
        std::erase_if(routines_, [](const auto& e) { return e->dead; });
        return;
    }
    needsCompaction_ = false;
    removedSinceCompaction_ = 0;
    auto gone = [](Component* c) { return c->destroyed_; };
    std::erase_if(components_, gone);
    std::erase_if(updating_, gone);
    std::erase_if(fixedUpdating_, gone);
    std::erase_if(routines_, [](const auto& e) { return e->dead; });
    // Deleting the objects expires every handle to them and to their components.
    std::erase_if(objects_, [](const auto& o) { return o->destroyed_; });
    GiveBackIdleRoom(objects_, force);
    GiveBackIdleRoom(components_, force);
    GiveBackIdleRoom(updating_, force);
    GiveBackIdleRoom(fixedUpdating_, force);
    GiveBackIdleRoom(routines_, force);
}

void Scene::ClearForSceneLoad() {
    for (GameObject* root : RootObjects()) {
        if (!root->dontDestroyOnLoad_ && !root->destroyed_) DestroyNow(root);
    }
    std::erase_if(pendingDestroy_, [](const PendingDestroy& p) { return !p.object; });
    Compact(true);
    std::erase_if(pendingDestroy_, [](const PendingDestroy& p) { return !p.object; });
}

void Scene::Clear() {
    for (GameObject* root : RootObjects()) {
        if (!root->destroyed_) DestroyNow(root);
    }
    pendingDestroy_.clear();
    Compact(true);
}

}  // namespace sl
