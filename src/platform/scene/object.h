// The base of everything the scene owns (objects and components), and the weak handle to it.
// A handle reads as missing once its object has been removed; it never dangles.
#pragma once

#include <memory>
#include <string>

namespace sl {

// What watches one object's life: `expired()` once the object is gone. Cheap to copy.
using AliveToken = std::weak_ptr<const void>;

// Owns the liveness token that handles, tweens and timed sequences watch.
class Object {
  public:
    Object() : alive_(std::make_shared<char>(0)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Expires when the object is destroyed; tweens and timed sequences hold this to die with it.
    sl::AliveToken AliveToken() const { return alive_; }
    // Handles read as missing from now on, even while the memory is still held.
    void ExpireHandles() { alive_.reset(); }

  private:
    std::shared_ptr<char> alive_;
};

inline AliveToken AliveTokenOf(const Object* o) {
    return o->AliveToken();
}

// A weak reference to a scene object or component. Test it (`if (ref)`) before use;
// `Get()` gives nullptr once the target is gone.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) alive_ = AliveTokenOf(target);
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

  private:
    T* ptr_ = nullptr;
    sl::AliveToken alive_;
};

}  // namespace sl
