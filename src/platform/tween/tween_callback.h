// TweenCallback: a tween's completion action, held in place inside the tween's slot.
// Small captures (a few pointers and a liveness token) need no heap block; larger ones get one.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace sl {

/// A move-only `void()` callable. Captures up to `kInlineBytes` live inside the object, so a
/// tween that chains the next one or removes its object costs no allocation; bigger captures
/// are moved to the heap, as std::function would.
class TweenCallback {
  public:
    static constexpr std::size_t kInlineBytes = 64;

    TweenCallback() = default;
    TweenCallback(std::nullptr_t) {}  // NOLINT: lets `OnComplete(nullptr)` read naturally

    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, TweenCallback> &&
                                       std::is_invocable_r_v<void, D&>>>
    TweenCallback(F&& f) {  // NOLINT: implicit, so a lambda can be passed where one is wanted
        // An empty std::function or null function pointer means no callback at all.
        if constexpr (std::is_constructible_v<bool, const D&>) {
            if (!static_cast<bool>(f)) return;
        }
        if constexpr (Fits<D>()) {
            ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
            ops_ = &InlineOps<D>::kOps;
        } else {
            *reinterpret_cast<D**>(buffer_) = new D(std::forward<F>(f));
            ops_ = &HeapOps<D>::kOps;
        }
    }

    TweenCallback(TweenCallback&& other) noexcept { TakeFrom(other); }
    TweenCallback& operator=(TweenCallback&& other) noexcept {
        if (this != &other) {
            Reset();
            TakeFrom(other);
        }
        return *this;
    }
    TweenCallback(const TweenCallback&) = delete;
    TweenCallback& operator=(const TweenCallback&) = delete;
    ~TweenCallback() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    void operator()() { ops_->call(buffer_); }

    void Reset() {
        if (ops_ != nullptr) {
            const Ops* ops = ops_;
            ops_ = nullptr;
            ops->destroy(buffer_);
        }
    }

  private:
    struct Ops {
        void (*call)(void*);
        void (*move)(void* from, void* to);  // constructs at `to`, leaves `from` destroyed
        void (*destroy)(void*);
    };

    template <class D>
    static constexpr bool Fits() {
        return sizeof(D) <= kInlineBytes && alignof(D) <= alignof(std::max_align_t) &&
               std::is_nothrow_move_constructible_v<D>;
    }

    template <class D>
    struct InlineOps {
        static void Call(void* p) { (*static_cast<D*>(p))(); }
        static void Move(void* from, void* to) {
            D* source = static_cast<D*>(from);
            ::new (to) D(std::move(*source));
            source->~D();
        }
        static void Destroy(void* p) { static_cast<D*>(p)->~D(); }
        static constexpr Ops kOps{&Call, &Move, &Destroy};
    };

    template <class D>
    struct HeapOps {
        static void Call(void* p) { (**static_cast<D**>(p))(); }
        static void Move(void* from, void* to) { *static_cast<D**>(to) = *static_cast<D**>(from); }
        static void Destroy(void* p) { delete *static_cast<D**>(p); }
        static constexpr Ops kOps{&Call, &Move, &Destroy};
    };

    void TakeFrom(TweenCallback& other) noexcept {
        if (other.ops_ == nullptr) return;
        other.ops_->move(other.buffer_, buffer_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char buffer_[kInlineBytes];
    const Ops* ops_ = nullptr;
};

}  // namespace sl
