// Object ownership, life-cycle dispatch, deferred removal and the services table.
#include "platform/scene/scene.h"

#include <algorithm>
#include <atomic>
#include <limits>

#include "platform/scene/idle_room.h"

namespace sl {

namespace {

// One count for every scene, so that a version seen in one scene never names a state of another
// made later at the same address. Each thread takes a block of the count at a time and hands it
// out alone: a locked add per change (several for every label a contact makes and removes) waits
// for every store before it, the cold object's among them, where a plain add does not. Within
// one thread the values still only grow.
uint64_t NextVersion() {
    constexpr uint64_t kBlock = uint64_t{1} << 20;
    static std::atomic<uint64_t> blocks{0};
    thread_local uint64_t next = 0, end = 0;
    if (next == end) {
        next = blocks.fetch_add(kBlock, std::memory_order_relaxed);
        end = next + kBlock;
    }
    return ++next;
}

// Asks for the lines of a part's first `bytes`, which hold what its removal or freeing reads:
// the base's fields and what a part keeps right after them (a burst's place among the
// particles, a text's or a burst's string), for a part that need not start a line.
void PrefetchPart(const Component* c, size_t bytes) {
    const auto* at = reinterpret_cast<const char*>(c);
    __builtin_prefetch(at, 1);
    __builtin_prefetch(at + bytes - 1, 1);
}

// Asks for both ends of an object's list of parts, which may straddle two lines.
template <class List>
void PrefetchList(const List& list) {
    const auto* at = reinterpret_cast<const char*>(&list);
    __builtin_prefetch(at, 1);
    __builtin_prefetch(at + sizeof(List) - 1, 1);
}

// Asks for the line of a transform's later fields: its sibling links and drivers, which removal
// reads, and its matrices, which freeing does; the object's removal mark sits there too.
void PrefetchTransformEnd(const Transform& t) {
    __builtin_prefetch(reinterpret_cast<const char*>(&t) + sizeof(Transform) - 1, 1);
}

}  // namespace

Scene::Scene(const Time& time, Random& random, Screen& screen)
    : time_(time), random_(random), screen_(screen), scheduler_(time) {
    RootsChanged();
}

void Scene::TreeChanged(GameObject& where) {
    treeVersion_ = NextVersion();
    Transform* root = &where.transform();
    while (root->parent())
        root = root->parent();
    // Its low half: a root's version is only compared with what it was a frame or so before.
    root->gameObject().subtreeVersion_ = static_cast<std::uint32_t>(treeVersion_);
}

void Scene::RootsChanged() {
    treeVersion_ = rootsVersion_ = NextVersion();
}

void Scene::Reparented(GameObject& object, Transform* oldParent) {
    if (oldParent) {
        TreeChanged(oldParent->gameObject());
    } else {
        RootsChanged();
    }
    // A removed object is let go of its parent on its way out; it lists as no root.
    if (!object.transform().parent() && !object.destroyed_) RootsChanged();
    TreeChanged(object);
}

Scene::~Scene() {
    Clear();
    // What a removal step made while everything was being removed goes without its steps.
    for (GameObject* o : objects_) {
        if (o) PoolDelete{&objectPool_}(o);
    }
}

void Scene::SetService(const void* key, void* service) {
    for (auto& [k, s] : services_) {
        if (k == key) {
            s = service;
            return;
        }
    }
    services_.emplace_back(key, service);
}

void* Scene::FindService(const void* key) const {
    for (const auto& [k, s] : services_) {
        if (k == key) return s;
    }
    return nullptr;
}

template <class Name>
GameObject* Scene::MakeObject(Name name, Transform* parent, bool counted) {
    void* slot = objectPool_.Take();
    GameObject* obj = nullptr;
    try {
        obj = new (slot) GameObject(*this, std::move(name));
    } catch (...) {
        objectPool_.Give(slot);
        throw;
    }
    return Place(obj, parent, counted);
}

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    return MakeObject(std::move(name), parent);
}

GameObject* Scene::Place(GameObject* obj, Transform* parent, bool counted) {
    objects_.Add(obj);
    if (parent) {
        // Made under a parent, it never lists as a root: the list of roots reads as before,
        // so a label made per contact does not send walkers back to the list. Nothing can have
        // seen it yet, so it is linked straight in as the last child, one change of the parent's
        // tree.
        obj->transform().LinkNew(*parent);
        if (counted) TreeChanged(*obj);
        obj->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
        if (parent->gameObject().dontDestroyOnLoad_) obj->dontDestroyOnLoad_ = true;
    } else {
        RootsChanged();
        if (counted) TreeChanged(*obj);
    }
    return obj;
}

GameObject* Scene::Instantiate(const Template& tmpl, Transform* parent) {
    if (!tmpl) return nullptr;
    BeginBuild();
    // Named by the template's kept name: a copy made per contact copies no text. Its making and
    // what the builder adds to it are one change of its tree, counted once the builder is done:
    // no walker reads the versions while a builder runs, and a label's making would otherwise
    // count three (the object, its rectangle, its text), each a walk to its root.
    GameObject* root = MakeObject(&tmpl.name(), parent, false);
    {
        struct FreshCopy {
            Scene& scene;
            GameObject* outer;
            ~FreshCopy() { scene.freshCopy_ = outer; }
        } fresh{*this, freshCopy_};
        freshCopy_ = root;
        tmpl.Build(*root);
    }
    TreeChanged(*root);
    EndBuild();
    return root;
}

void Scene::Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds <= 0) {
        // The mark is written without a look at it first: a label's is cold when its course
        // ends and asks for its removal, and a store need not wait for the line as a load
        // would. One asked for twice is then queued twice and removed once, as the batch passes
        // over what it has removed already, which stays allocated until the batch after its own.
        object->destroyPending_ = true;
        pendingDestroy_.push_back({object, AliveToken(), time_.timeExact()});
        return;
    }
    if (object->destroyPending_) return;
    pendingDestroy_.push_back(
        {object, object->AliveToken(), time_.timeExact() + std::max(0.f, delaySeconds)});
}

void Scene::DestroyAll(std::span<GameObject* const> objects) {
    constexpr size_t kAhead = 8;
    const size_t n = objects.size();
    const double at = time_.timeExact();
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n && objects[i + kAhead])
            __builtin_prefetch(&objects[i + kAhead]->destroyPending_, 1);
        GameObject* object = objects[i];
        if (!object || object->destroyPending_) continue;
        object->destroyPending_ = true;
        pendingDestroy_.push_back({object, AliveToken(), at});
    }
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
    if (pendingAwake_.empty()) return;
    // Creation steps may create more objects; those run at once since no build is open now.
    if (pendingAwake_.size() == 1) {
        // A copy's making mostly leaves one part waiting (a burst's, per contact): taken off the
        // list before its step runs, it needs no batch of its own, and a build opened by its
        // step finds the list empty, as it would a fresh batch's. Nothing has been freed since
        // it was queued, or the close-up would have dropped it.
        Component* c = pendingAwake_.back();
        pendingAwake_.clear();
        if (!c->awakened_ && !c->destroyed_ && c->owner_->activeInHierarchy()) Awaken(c);
        return;
    }
    Batch pending = TakeBatch(pendingAwake_);
    runningBatches_.push_back(&pending);
    for (Component*& queued : pending) {
        // Read afresh each time: a step before may have removed it and a close-up dropped it.
        Component* c = queued;
        if (c && !c->awakened_ && !c->destroyed_ && c->owner_->activeInHierarchy()) Awaken(c);
    }
    runningBatches_.pop_back();
    GiveBackBatch(std::move(pending));
}

Scene::Batch Scene::TakeBatch(Batch& pending) {
    Batch batch;
    if (!spareBatches_.empty()) {
        batch = std::move(spareBatches_.back());
        spareBatches_.pop_back();
    }
    batch.swap(pending);
    return batch;
}

void Scene::GiveBackBatch(Batch&& batch) {
    batch.clear();
    spareBatches_.push_back(std::move(batch));
}

void Scene::DropGoneFromQueues() {
    queuedGone_ = false;
    const auto gone = [](const Component* c) { return c && c->destroyed_; };
    std::erase_if(pendingAwake_, gone);
    std::erase_if(pendingStart_, gone);
    // A batch being run is walked by index: its gone entries are blanked, not erased.
    for (Batch* batch : runningBatches_) {
        for (Component*& c : *batch) {
            if (gone(c)) c = nullptr;
        }
    }
}

GameObject* Scene::FindObject(const std::string& name) const {
    for (GameObject* o : objects_) {
        if (o && !o->destroyPending_ && o->activeInHierarchy() && o->name() == name) return o;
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
    for (GameObject* o : objects_) {
        if (o && !o->transform().parent()) out.push_back(o);
    }
}

void Scene::OnComponentAttached(Component* c) {
    components_.Add(c);
    if (c->wantsUpdate_) updating_.Add(c);
    if (c->wantsFixedUpdate_) fixedUpdating_.Add(c);
    if (c->owner_->activeInHierarchy()) RequestAwake(c);
}

void Scene::RequestAwake(Component* c) {
    // One whose creation calls nothing and queues nothing has nothing to wait for.
    if (buildDepth_ > 0 && !c->createsSilently()) {
        pendingAwake_.push_back(c);
    } else {
        Awaken(c);
    }
}

void Scene::Awaken(Component* c) {
    c->awakened_ = true;
    if (c->wantsAwake_) {
        Ref<Component> ref(c);
        c->Awake();
        if (!ref) return;
    }
    if (c->enabled_ && c->owner_->activeInHierarchy()) CallOnEnable(c);
}

void Scene::CallOnEnable(Component* c) {
    if (c->onEnableCalled_ || c->destroyed_) return;
    c->onEnableCalled_ = true;
    if (c->wantsOnEnable_) c->OnEnable();
    QueueStart(c);
}

void Scene::CallOnDisable(Component* c) {
    if (!c->onEnableCalled_) return;
    c->onEnableCalled_ = false;
    if (c->wantsOnDisable_) c->OnDisable();
}

void Scene::QueueStart(Component* c) {
    if (c->started_ || c->queuedForStart_ || !c->waitsForStart()) return;
    c->queuedForStart_ = true;
    pendingStart_.push_back(c);
}

void Scene::RunPendingStarts() {
    while (!pendingStart_.empty()) {
        Batch batch = TakeBatch(pendingStart_);
        runningBatches_.push_back(&batch);
        // Starts queued by the thousand a frame (a spark burst's for every contact) read their
        // component, its object and the object's transform, made many contacts earlier and out
        // of the cache by now. So the loop asks for them a few starts ahead, in two stages,
        // each reading only what the one before asked for, and the misses overlap.
        constexpr size_t kPartAhead = 8;
        constexpr size_t kObjectAhead = 4;
        const size_t n = batch.size();
        for (size_t i = 0; i < n; ++i) {
            if (i + kPartAhead < n) __builtin_prefetch(batch[i + kPartAhead]);
            if (i + kObjectAhead < n) {
                if (const Component* ahead = batch[i + kObjectAhead]) {
                    // By address: the lines past a small component are its pool's neighbours.
                    const auto at = reinterpret_cast<uintptr_t>(ahead);
                    const auto object = reinterpret_cast<uintptr_t>(ahead->owner_);
                    for (uintptr_t line : {at + 64, at + 128, object, object + 64})
                        __builtin_prefetch(reinterpret_cast<const void*>(line));
                }
            }
            Component* c = batch[i];
            if (!c) continue;
            c->queuedForStart_ = false;
            // One that is off now starts when it is next switched on (OnEnable queues it again).
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
        runningBatches_.pop_back();
        GiveBackBatch(std::move(batch));
    }
}

void Scene::RunFixedUpdate() {
    const size_t n = fixedUpdating_.size();  // components added during the pass wait
    for (size_t i = 0; i < n; ++i) {
        Component* c = fixedUpdating_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->FixedUpdate();
    }
}

void Scene::RunUpdate() {
    for (FramePass* pass : framePasses_)
        pass->RunFramePass();
    const size_t n = updating_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updating_[i];
        if (c && c->started_ && c->isActiveAndEnabled()) c->Update();
    }
}

void Scene::ProcessDestroys() {
    if (pendingDestroy_.empty()) return;
    removalPeak_ = std::max(removalPeak_, pendingDestroy_.size());
    const double now = time_.timeExact();
    std::vector<GameObject*>& due = dueDestroys_;
    std::vector<PendingDestroy>& later = laterDestroys_;
    for (PendingDestroy& p : pendingDestroy_) {
        const bool isDue = p.at <= now + 1e-9;
        // One held by address is still allocated, and the walk below asks whether a removal
        // before it took it along: its cold lines are left for that walk, which fetches ahead.
        if (isDue && p.alive == AliveToken()) {
            due.push_back(p.object);
            continue;
        }
        GameObject* o = p.Get();
        if (!o) continue;
        if (isDue) {
            due.push_back(o);
        } else {
            later.push_back(std::move(p));
        }
    }
    pendingDestroy_.swap(later);
    later.clear();
    // A batch is hundreds of labels and bursts made long before and out of the cache by now, so
    // the walk asks for what a removal reads a few objects ahead, in stages that each read only
    // what the one before asked for, and the misses overlap: the lines of the object's fields,
    // its transform's links and its list of parts, then the list's block and the object's
    // liveness counter, then the parts, then theirs. Each stage is a few removals behind the
    // one before, which is about as long as a miss takes to be answered.
    constexpr size_t kObjectAhead = 14;
    constexpr size_t kListAhead = 10;
    constexpr size_t kPartsAhead = 6;
    constexpr size_t kCountersAhead = 2;
    const size_t n = due.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kObjectAhead < n) {
            const GameObject* ahead = due[i + kObjectAhead];
            __builtin_prefetch(ahead, 1);
            __builtin_prefetch(&ahead->transform_, 1);
            PrefetchTransformEnd(ahead->transform_);
            PrefetchList(ahead->components_);
        }
        if (i + kListAhead < n) {
            // Its liveness counter, which a label's tweens took, is bumped as it goes; a root
            // counts the change of its own tree in its last line.
            const GameObject* ahead = due[i + kListAhead];
            __builtin_prefetch(ahead->components_.data());
            ahead->PrefetchExpiry();
            if (!ahead->transform_.parent()) __builtin_prefetch(&ahead->subtreeVersion_, 1);
        }
        if (i + kPartsAhead < n) {
            for (const ComponentPtr& c : due[i + kPartsAhead]->components_)
                PrefetchPart(c.get(), 56);
        }
        // A part that a handle was ever taken of has its own counter to bump.
        if (i + kCountersAhead < n) {
            for (const ComponentPtr& c : due[i + kCountersAhead]->components_)
                c->PrefetchExpiry();
        }
        // An earlier removal in this batch may have taken it along with its parent; objects
        // stay allocated until the batch is over, so the flag is safe to read.
        GameObject* o = due[i];
        if (!o->destroyed_) DestroyNow(o);
    }
    due.clear();
    Compact();
}

void Scene::DestroyNow(GameObject* object) {
    if (object->removesQuietly_ && object->transform().childCount() == 0) {
        RemoveQuietLeaf(object);
        return;
    }
    // Switch-off first, for the whole tree, then removal steps children first.
    if (object->activeInHierarchy()) {
        object->activeSelf_ = false;
        object->UpdateActiveInHierarchy(false);
    }
    scheduler_.KillAllOf(*object);
    object->transform().VisitChildrenSafely(
        [this](Transform* child) { DestroyNow(&child->gameObject()); });
    for (auto& c : object->components_) {
        if (c->awakened_ && !c->destroyed_ && c->wantsOnDestroy_) c->OnDestroy();
        UnlistComponent(c.get());
    }
    Unlist(object);
}

void Scene::RemoveQuietLeaf(GameObject* object) {
    // What the switch-off and the removal would leave, written in one visit of each part while
    // its line is at hand: a label's rectangle and text are read once, not once to switch them
    // off and again to remove them.
    if (object->activeInHierarchy_) {
        object->activeSelf_ = false;
        object->activeInHierarchy_ = false;
        // Its own tree's count moves with the leaving below; a root's is its own.
        if (!object->transform().parent()) TreeChanged(*object);
    }
    scheduler_.KillAllOf(*object);
    for (auto& c : object->components_) {
        c->ownerActive_ = false;
        c->onEnableCalled_ = false;
        UnlistComponent(c.get());
    }
    Unlist(object);
}

void Scene::UnlistComponent(Component* c) {
    // One not yet woken or started may wait in a queue by address (see pendingAwake_).
    if (!c->awakened_ || c->queuedForStart_) queuedGone_ = true;
    c->destroyed_ = true;
    c->ExpireHandles();
    components_.Remove(c);
    if (c->wantsUpdate_) updating_.Remove(c);
    if (c->wantsFixedUpdate_) fixedUpdating_.Remove(c);
}

void Scene::Unlist(GameObject* object) {
    object->transform().KeepDriven();  // what drove its scale or point lets go once told
    object->destroyed_ = true;
    // A removed object lists as no root, so its leaving changes only the tree it leaves (or,
    // for a root, the list of roots), and its own world position is no one's concern.
    if (Transform* parent = object->transform().parent()) {
        object->transform().LeaveParent();
        TreeChanged(parent->gameObject());
    } else {
        RootsChanged();
    }
    object->destroyPending_ = true;
    object->ExpireHandles();
    objects_.Remove(object);
    removed_.push_back(object);
}

void Scene::Compact(bool force) {
    if (queuedGone_) DropGoneFromQueues();
    // Routines are few; dropping the ended ones every time keeps the scheduler's walk short.
    scheduler_.DropEnded();
    // Nothing refers to a removed object any more but handles, which its expiry has settled,
    // and pointers looked up in the frame that removed it: the objects of one batch are freed
    // with the next, so such a pointer may still read its last state when the frame is over.
    // They were last read a batch ago, so the walk asks for what freeing reads ahead, as the
    // removal walks do: the object's fields, its transform's end (the matrices) and its list of
    // parts, then the list's block, then the parts.
    constexpr size_t kObjectAhead = 16;
    constexpr size_t kListAhead = 10;
    constexpr size_t kPartsAhead = 4;
    const size_t n = removedBefore_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i + kObjectAhead < n) {
            const GameObject* ahead = removedBefore_[i + kObjectAhead];
            __builtin_prefetch(ahead, 1);
            PrefetchTransformEnd(ahead->transform_);
            PrefetchList(ahead->components_);
        }
        if (i + kListAhead < n)
            __builtin_prefetch(removedBefore_[i + kListAhead]->components_.data(), 1);
        if (i + kPartsAhead < n) {
            for (const ComponentPtr& c : removedBefore_[i + kPartsAhead]->components_)
                PrefetchPart(c.get(), 72);
        }
        PoolDelete{&objectPool_}(removedBefore_[i]);
    }
    removedBefore_.clear();
    removalPeak_ = std::max(removalPeak_, removed_.size());
    removedBefore_.swap(removed_);
    if (force) {
        for (GameObject* o : removedBefore_)
            PoolDelete{&objectPool_}(o);
        removedBefore_.clear();
    }
    const bool closed = objects_.CloseUp(force);
    components_.CloseUp(force);
    updating_.CloseUp(force);
    fixedUpdating_.CloseUp(force);
    // The passes' own lists give back their room as often as the list of objects closes up.
    if (!closed && !force) return;
    // The removal queues are empty between batches: what they held lately says what to keep.
    const size_t peak = force ? 0 : removalPeak_;
    removalPeak_ = 0;
    GiveBackIdleRoom(removed_, force, peak);
    GiveBackIdleRoom(removedBefore_, force, peak);
    GiveBackIdleRoom(dueDestroys_, force, peak);
    GiveBackIdleRoom(laterDestroys_, force, peak);
    scheduler_.GiveBackIdleRoom(force);
}

void Scene::ClearForSceneLoad() {
    for (GameObject* root : RootObjects()) {
        if (!root->dontDestroyOnLoad_ && !root->destroyed_) DestroyNow(root);
    }
    // Before the objects are freed, as a removal at the frame's end is held by address.
    std::erase_if(pendingDestroy_, [](const PendingDestroy& p) { return !p.Get(); });
    Compact(true);
    std::erase_if(pendingDestroy_, [](const PendingDestroy& p) { return !p.Get(); });
}

void Scene::Clear() {
    for (GameObject* root : RootObjects()) {
        if (!root->destroyed_) DestroyNow(root);
    }
    pendingDestroy_.clear();
    Compact(true);
}

}  // namespace sl
