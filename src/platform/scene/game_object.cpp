// Scene objects: switching on and off, and attaching components.
#include "platform/scene/game_object.h"

#include <algorithm>
#include <cstddef>

#include "platform/scene/scene.h"
#include "platform/scene/template_object.h"

namespace sl {

namespace {
// Never destroyed, like the pools: an object may outlive static destruction and still read them.
const std::string* EmptyName() {
    static const std::string* const empty = new std::string();
    return empty;
}
const std::string* Untagged() {
    static const std::string* const untagged = &Template::KeepName("Untagged");
    return untagged;
}
}  // namespace

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(scene), name_(EmptyName()), tag_(Untagged()), transform_(*this) {
    if (!name.empty()) SetName(std::move(name));
}

GameObject::GameObject(Scene& scene, const std::string* keptName)
    : scene_(scene), name_(keptName), tag_(Untagged()), transform_(*this) {
    // The lines a label or a burst takes, made and removed per contact (see the fields), where
    // pointers take eight bytes: three, the transform's owner reference ending the first, so
    // that its hot part starts the second. The compilers this builds with lay out a class with
    // a virtual table as its declaration reads.
    static_assert(sizeof(void*) != 8 || sizeof(GameObject) <= 3 * 64);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    static_assert(sizeof(void*) != 8 || offsetof(GameObject, transform_) + sizeof(void*) == 64);
    // The removal mark in the transform's tail padding, in the line of its rising point.
    static_assert(sizeof(void*) != 8 || (offsetof(GameObject, destroyPending_) <
                                             sizeof(GameObject) - sizeof(components_) &&
                                         offsetof(GameObject, destroyPending_) / 64 == 2));
#pragma GCC diagnostic pop
}

void GameObject::SetName(std::string name) {
    if (ownsName_) {
        *const_cast<std::string*>(name_) = std::move(name);
        return;
    }
    void* slot = PoolFor<std::string>().Take();
    name_ = new (slot) std::string(std::move(name));
    ownsName_ = true;
}

void GameObject::SetTag(std::string tag) {
    tag_ = &Template::KeepName(std::move(tag));
}

GameObject::~GameObject() {
    if (!ownsName_) return;
    auto* own = const_cast<std::string*>(name_);
    own->~basic_string();
    PoolFor<std::string>().Give(own);
    name_ = EmptyName();  // for the parts, destroyed after this
}

void GameObject::Attach(Component* c, SlotPool& pool) {
    c->owner_ = this;
    c->ownerActive_ = activeInHierarchy_;
    c->poolIndex_ = pool.listedIndex();
    components_.push_back(ComponentPtr(c));
    if (c->wantsOnDisable_ || c->wantsOnDestroy_) removesQuietly_ = false;
    if (c->wantsContacts_) contactTakers_ |= 1u << std::min<size_t>(components_.size() - 1, 31);
    if (!scene_.InFreshCopy(*this)) scene_.TreeChanged(*this);
    if (c->createsSilently()) {
        // Its creation and switch-on call nothing and it never waits to start (a label's
        // rectangle and text): all they would leave is two flags, written here at once, and
        // it takes no step, so the scene lists it only among all the parts.
        scene_.components_.Add(c);
        if (c->ownerActive_) {
            c->awakened_ = true;
            c->onEnableCalled_ = c->enabled_;
        }
        return;
    }
    scene_.OnComponentAttached(c);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Transform* parent = transform_.parent();
    UpdateActiveInHierarchy(parent ? parent->gameObject().activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    scene_.TreeChanged(*this);
    // Every component sees the new state before any of their switch steps runs.
    for (auto& c : components_)
        c->ownerActive_ = now;
    if (now) {
        // Switch-on runs parent first, then children, as a tree is read.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (!c->awakened_) {
                scene_.RequestAwake(c);
            } else if (c->enabled_) {
                scene_.CallOnEnable(c);
            }
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i)
            scene_.CallOnDisable(components_[i].get());
        scene_.OnObjectDeactivated(*this);
    }
    // A step above may have switched this object again; then that call has done the children.
    if (activeInHierarchy_ != now) return;
    transform_.VisitChildrenSafely(
        [now](Transform* child) { child->gameObject().UpdateActiveInHierarchy(now); });
}

}  // namespace sl
