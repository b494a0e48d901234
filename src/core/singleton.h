// The scene-singleton base: `T::Instance()` finds the one T of the scene, creating it when there
// is none. Lookups are cached; a cache whose object was removed (a scene load) reads as missing,
// and a cached, live instance is returned without taking the lock.
#pragma once

#include <mutex>
#include <string>

#include "platform/engine/engine.h"
#include "platform/scene/log.h"

// The printed name of a game type, without namespaces, for the lookup's log lines.
std::string TypeDisplayName(const char* mangled);

// Raised once when the application really quits (never on a scene load): lookups then return
// nullptr instead of creating objects while the scene is being torn down.
void MarkApplicationQuitting();
bool IsApplicationQuitting();
// Lowers every quitting flag again; for tests that quit more than once in one process.
void ClearApplicationQuitting();
// Registers a type's quitting flag so that the two calls above reach it.
void RegisterQuittingFlag(bool* flag);

template <class T>
class Singleton : public sl::Component {
  public:
    // The common path, inline: the instance is known and alive and the application is not
    // quitting. Every caller is on the main thread, so the lock never contends and is left for
    // the search, which may create the instance. A ball contact asks for several singletons,
    // some more than once, and the call alone cost more than the checks.
    static T* Instance() {
        if (registered_ && !applicationIsQuitting) {
            if (T* known = _instance.Get()) return known;
        }
        return Lookup();
    }

    static inline bool applicationIsQuitting = false;

  private:
    // Everything else: the first call's registration, the quitting warning, the search.
    [[gnu::noinline]] static T* Lookup();
    static inline sl::Ref<T> _instance;
    // Re-entrant: a creation step that runs inside the lookup may look up other singletons,
    // or this one.
    static inline std::recursive_mutex _lock;
    static inline bool registered_ = false;
};

template <class T>
T* Singleton<T>::Lookup() {
    if (!registered_) {
        registered_ = true;
        RegisterQuittingFlag(&applicationIsQuitting);
        if (IsApplicationQuitting()) applicationIsQuitting = true;
    }
    if (applicationIsQuitting) {
        const std::string name = TypeDisplayName(typeid(T).name());
        sl::Log::Warning("[Singleton] Instance '" + name +
                         "' already destroyed on application quit. Won't create again - "
                         "returning null.");
        return nullptr;
    }
    if (T* known = _instance.Get()) return known;
    std::lock_guard<std::recursive_mutex> guard(_lock);
    if (!_instance) {
        const std::string name = TypeDisplayName(typeid(T).name());
        sl::Scene& scene = sl::Engine::Current()->scene();
        _instance = scene.FindObjectOfType<T>();
        if (scene.CountObjectsOfType<T>() > 1) {
            sl::Log::Error(
                "[Singleton] Something went really wrong  - there should never be more than 1 "
                "singleton! Reopenning the scene might fix it.");
            return _instance.Get();
        }
        if (!_instance) {
            sl::GameObject* obj = scene.CreateObject("");
            T* created = obj->AddComponent<T>();
            _instance = created;
            obj->SetName("~" + name);
            scene.DontDestroyOnLoad(obj);
            sl::Log::Info("[Singleton] An instance of " + name + " is needed in the scene, so '" +
                          obj->ToString() + "' was created with DontDestroyOnLoad.");
        } else {
            sl::Log::Info("[Singleton] Using instance already created: " +
                          _instance->gameObject().name());
        }
    }
    return _instance.Get();
}
