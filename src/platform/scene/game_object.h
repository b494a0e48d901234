// A node of the scene: name, tag, own switch, transform and components.
// Objects are created and removed only through the scene, which owns them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/scene/component.h"
#include "platform/scene/component_list.h"
#include "platform/scene/pool.h"
#include "platform/scene/transform.h"

namespace sl {

class Scene;

class alignas(64) GameObject : public Object {
  public:
    GameObject(Scene& scene, std::string name);
    // Named by a name kept for the process (Template::KeepName), shared instead of copied.
    GameObject(Scene& scene, const std::string* keptName);
    ~GameObject() override;

    Scene& scene() const { return scene_; }
    const std::string& name() const { return *name_; }
    void SetName(std::string name);
    const std::string& tag() const { return *tag_; }
    // Tags are few and named in code: each is kept once for the process and shared.
    void SetTag(std::string tag);
    bool CompareTag(const std::string& tag) const { return *tag_ == tag; }

    // The object's own switch, and whether it and all its ancestors are on.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    // Adds a component; its creation step runs at once when the object is active (or, while a
    // template or scene is being built, when the build ends), else when it is first switched on.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        // Each type has a pool: a label or spark made per contact costs no general allocation.
        SlotPool& pool = PoolFor<T>();
        void* slot = pool.Take();
        T* raw = nullptr;
        try {
            raw = new (slot) T(std::forward<Args>(args)...);
        } catch (...) {
            pool.Give(slot);
            throw;
        }
        // A type that declares no step of its own names the base's: the pointer's class tells.
        raw->wantsUpdate_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
        raw->wantsFixedUpdate_ = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
        raw->wantsContacts_ =
            !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>;
        raw->wantsAwake_ = !std::is_same_v<decltype(&T::Awake), void (Component::*)()>;
        raw->wantsOnEnable_ = !std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>;
        raw->wantsStart_ = !std::is_same_v<decltype(&T::Start), void (Component::*)()>;
        raw->wantsOnDisable_ = !std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>;
        raw->wantsOnDestroy_ = !std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>;
        Attach(raw, pool);
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_final_v<T>) {
            // Nothing derives from a final type, so the cast would succeed exactly for the type
            // itself; comparing the type spares the walk of every other component's class tree,
            // which a lookup made on every ball contact pays for each. Within one program a type
            // has one type record, so the record's address tells it at once; comparing records
            // compares their names whenever the addresses differ, so that is left to a second
            // walk, for a record copied into another library.
            for (const auto& c : components_) {
                const Component& component = *c;
                if (&typeid(component) == &typeid(T) && !c->destroyed_)
                    return static_cast<T*>(c.get());
            }
            for (const auto& c : components_) {
                const Component& component = *c;
                if (typeid(component) == typeid(T) && !c->destroyed_)
                    return static_cast<T*>(c.get());
            }
        } else {
            for (const auto& c : components_) {
                if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
            }
        }
        return nullptr;
    }

    // Depth-first, this object first, children in order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
        }
        for (Transform* child : transform_.children()) {
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
        }
    }

    const ComponentList& components() const { return components_; }
    // Bit i is set when components()[i] declares its own contact step; the top bit stands for
    // that index and every later one. Components are only ever appended, so the bits hold until
    // the object goes. A contact then reads only the components that take it.
    uint32_t contactTakers() const { return contactTakers_; }

    // On a root, changes whenever anything in its tree changes as Scene::treeVersion() counts
    // (its low half: it is only ever compared with what it was a frame or so before).
    uint32_t subtreeVersion() const { return subtreeVersion_; }

    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
    bool destroyPending() const { return destroyPending_; }

    // The printed form: name and kind, as the log shows objects.
    std::string ToString() const { return *name_ + " (GameObject)"; }

  private:
    friend class Scene;
    friend class RoutineScheduler;  // keeps routineCount_
    // Lists a part just made in `pool` and wakes it as its object's state says.
    void Attach(Component* c, SlotPool& pool);
    void UpdateActiveInHierarchy(bool parentActive);

    // The object's own fields fill the first cache line, and its transform's hot part (see
    // Transform) the second, its list of parts ending the third: a label or burst made per
    // contact takes three lines in all, and a write to its transform touches one.
    std::uint32_t contactTakers_ = 0;  // first, beside the base's slot, where it costs no room
    Scene& scene_;
    // A kept name, the shared empty name, or (with `ownsName_`) a string of the object's own
    // from a pool, as objects named in code are made per frame too (a label's or a sound's).
    const std::string* name_;
    const std::string* tag_;  // kept for the process
    int routineCount_ = 0;
    std::uint32_t listPlace_ = 0;  // in the scene's list of objects
    std::uint32_t subtreeVersion_ = 0;
    bool activeSelf_ : 1 = true;
    bool activeInHierarchy_ : 1 = true;
    bool dontDestroyOnLoad_ : 1 = false;
    bool destroyed_ : 1 = false;
    // No part declares a switch-off or removal step, so removing the object, once it has no
    // children, calls nothing and is done in one walk over its parts (Scene::RemoveQuietLeaf).
    bool removesQuietly_ : 1 = true;
    bool ownsName_ : 1 = false;
    // Its tail padding is the object's to use (see destroyPending_).
    [[no_unique_address]] Transform transform_;
    // Asked for removal, or removed. Kept after the transform rather than with the flags above,
    // in what its last eight bytes leave free, and the list of parts below ends the third line
    // whole: a look for a part (a contact's, on the brick and the ball) reads one line of the
    // list, not two. A pass that asks for many removals fetches the marks ahead
    // (Scene::DestroyAll).
    bool destroyPending_ = false;
    ComponentList components_;
};

}  // namespace sl
