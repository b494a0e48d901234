// Pools of fixed chunks for what the scene makes and drops by the thousand (objects and their
// components): a slot never moves once handed out, and freed slots are reused first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SL_POOL_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SL_POOL_CHECKED 1
#endif
#endif
#ifdef SL_POOL_CHECKED
#include <sanitizer/asan_interface.h>
#endif

namespace sl {

// Slots of one size in chunks that are never moved or given back while the pool lives, since
// pointers to what they hold may be kept within a frame. Freed slots form a list through their
// own first bytes, so taking and giving back costs no call to the general allocator once the
// pool has grown to the largest burst. Made and used on the frame loop's thread only.
class SlotPool {
  public:
    SlotPool(std::size_t size, std::size_t align);
    ~SlotPool();
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    void* Take() {
        if (!free_) return TakeFresh();
        FreeSlot* slot = free_;
        Unpoison(slot);
        free_ = slot->next;
        // The slot handed out next was freed a frame or more ago and has left the cache since:
        // its link would be a miss that the take after this one waits for, and its lines misses
        // as the thing made in it is written. Asked for now, they arrive while this slot is used
        // (a contact makes its label and its burst a few hundred nanoseconds apart).
        if (free_) {
            const auto* next = reinterpret_cast<const std::byte*>(free_);
            for (std::size_t at = 0; at < prefetchBytes_; at += kLine)
                __builtin_prefetch(next + at, 1);
        }
        return slot;
    }
    void Give(void* slot) {
        auto* s = static_cast<FreeSlot*>(slot);
        s->next = free_;
        free_ = s;
        Poison(s);
    }

    std::size_t chunkCount() const { return chunks_.size(); }

    // A pool for the rest of the process with a short number that finds it again (`Listed`),
    // so that what lives in it can name it in two bytes of its own padding rather than its
    // holder keeping the pool's address beside it.
    static SlotPool* MakeListed(std::size_t size, std::size_t align);
    std::uint16_t listedIndex() const { return listedIndex_; }
    static SlotPool& Listed(std::uint16_t index) { return *listed_[index]; }

  private:
    struct FreeSlot {
        FreeSlot* next;
    };
    void* TakeFresh();
    // Under the address checker a freed slot reads as freed memory, as the general allocator's
    // would, so a stale pointer into a pool is still caught in the checked build.
    void Poison([[maybe_unused]] FreeSlot* slot) const {
#ifdef SL_POOL_CHECKED
        ASAN_POISON_MEMORY_REGION(slot, stride_);
#endif
    }
    void Unpoison([[maybe_unused]] FreeSlot* slot) const {
#ifdef SL_POOL_CHECKED
        ASAN_UNPOISON_MEMORY_REGION(slot, stride_);
#endif
    }

    static constexpr std::size_t kLine = 64;
    // The first lines of a slot that a take asks for ahead: all of a small thing (an object and
    // its transform take three), the start of a larger one.
    static constexpr std::size_t kMostAhead = 4 * kLine;

    std::size_t stride_;
    std::size_t prefetchBytes_;
    std::size_t align_;
    std::size_t perChunk_;
    std::vector<std::byte*> chunks_;
    std::size_t usedInLast_ = 0;
    FreeSlot* free_ = nullptr;
    std::uint16_t listedIndex_ = 0;  // 0: not listed

    // One listed pool per pooled type: a few dozen in the game and its tests.
    static constexpr std::size_t kMostListed = 4096;
    static inline constinit SlotPool* listed_[kMostListed] = {};
};

// The pool of one type, shared by every scene. Never destroyed: a component may outlive static
// destruction (a test's global scene, say) and still give its slot back.
template <class T>
SlotPool& PoolFor() {
    static SlotPool* const pool = SlotPool::MakeListed(sizeof(T), alignof(T));
    return *pool;
}

// Destroys what a pool slot holds and gives the slot back; for owners that hold pooled things
// through a base class with a virtual destructor.
struct PoolDelete {
    SlotPool* pool = nullptr;
    template <class T>
    void operator()(T* p) const {
        // The slot starts at the most derived object, which need not be where the base is.
        void* slot = nullptr;
        if constexpr (std::is_polymorphic_v<T>) {
            slot = dynamic_cast<void*>(p);
        } else {
            slot = p;
        }
        p->~T();
        pool->Give(slot);
    }
};

}  // namespace sl
