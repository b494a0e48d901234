// The base of everything the scene owns (objects and components), and the weak handle to it.
// A handle reads as missing once its object has been removed; it never dangles.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace sl {

class Object;

// What watches one object's life: `expired()` once the object is gone. A plain value (a counter's
// address and the count it saw), so making, copying and testing one never allocates; a default
// token is expired.
class AliveToken {
  public:
    AliveToken() = default;

    bool expired() const { return counter_ == nullptr || *counter_ != seen_; }
    // Asks for the counter's memory ahead of `expired()`, for a pass over many scattered tokens.
    [[gnu::always_inline]] void Prefetch() const { __builtin_prefetch(counter_); }
    // Lets go of the object, so the token reads as expired from now on.
    void reset() { *this = AliveToken(); }
    bool operator==(const AliveToken&) const = default;

  private:
    friend class LifeTable;
    AliveToken(const std::uint32_t* counter, std::uint32_t seen) : counter_(counter), seen_(seen) {}

    const std::uint32_t* counter_ = nullptr;
    std::uint32_t seen_ = 0;
};

// The generation counters behind the tokens, in fixed chunks that never move, so a token may
// keep a counter's address for good. A slot serves one object at a time: the object takes it from
// the free list when made and gives it back when its handles expire, bumping the count, which
// leaves every token of that object stale before the slot serves the next. A slot whose count
// would wrap round to a value old tokens saw is retired instead of reused.
// Objects are made and removed on the frame loop's thread only, so the table takes no lock.
class LifeTable {
  public:
    // `firstGeneration` is the count a fresh slot starts at; tests start near the top to reach
    // the retirement of a slot without billions of reuses.
    constexpr explicit LifeTable(std::uint32_t firstGeneration = 1)
        : firstGeneration_(firstGeneration) {}
    ~LifeTable();
    LifeTable(const LifeTable&) = delete;
    LifeTable& operator=(const LifeTable&) = delete;

    // A slot for a new object, and the token that watches it while the object holds it.
    std::uint32_t Acquire();
    AliveToken TokenOf(std::uint32_t slot) const { return {&Generation(slot), Generation(slot)}; }
    void PrefetchRelease(std::uint32_t slot) const { __builtin_prefetch(&EntryOf(slot), 1); }
    // Makes every token of the slot's object stale and frees (or retires) the slot.
    void Release(std::uint32_t slot);

    // Counters handed out so far, for tests of reuse.
    std::uint32_t slotCount() const { return used_; }

    // The table every scene object draws from.
    static LifeTable& Shared();

  private:
    static constexpr std::uint32_t kChunkBits = 12;
    static constexpr std::uint32_t kChunkSize = 1u << kChunkBits;
    static constexpr std::uint32_t kNone = UINT32_MAX;     // no slot
    static constexpr std::uint32_t kRetired = UINT32_MAX;  // a count never handed out
    // A slot's count and its link in the free list side by side: a removal writes both and the
    // next making reads both, so each costs one cache line rather than two.
    struct Entry {
        std::uint32_t generation;
        std::uint32_t nextFree;
    };
    struct Chunk {
        Entry entries[kChunkSize];
    };
    Entry& EntryOf(std::uint32_t slot) const {
        return chunks_[slot >> kChunkBits]->entries[slot & (kChunkSize - 1)];
    }
    std::uint32_t& Generation(std::uint32_t slot) const { return EntryOf(slot).generation; }
    std::uint32_t& NextFree(std::uint32_t slot) const { return EntryOf(slot).nextFree; }

    std::uint32_t firstGeneration_;
    Chunk** chunks_ = nullptr;  // a plain array of chunk pointers: grows, chunks stay put
    std::uint32_t chunkCount_ = 0;
    std::uint32_t chunkRoom_ = 0;
    std::uint32_t used_ = 0;  // slots handed out at least once
    std::uint32_t freeHead_ = kNone;
};

namespace detail {
// Never destroyed: objects that outlive static destruction (a test's global, say) may still
// give their slot back, and the counters must stay readable for any token left over. Seen by
// every caller, so that finding the table costs no call: a removal batch asks for it several
// times per object.
union SharedLifeTable {
    constexpr SharedLifeTable() : table() {}
    ~SharedLifeTable() {}
    LifeTable table;
};
inline constinit SharedLifeTable gSharedLifeTable;
}  // namespace detail

inline LifeTable& LifeTable::Shared() {
    return detail::gSharedLifeTable.table;
}

// Inline, as every removal calls it once per watched object or part.
inline void LifeTable::Release(std::uint32_t slot) {
    // The top count is never handed out, so a slot that reaches it stays stale for good.
    if (++Generation(slot) == kRetired) return;
    NextFree(slot) = freeHead_;
    freeHead_ = slot;
}

// Owns the liveness token that handles, tweens and timed sequences watch. The counter behind it
// is taken at the first token asked for, not at making: most components (a label's rectangle
// and text) are never watched by anyone, and with a label per contact their counters would be
// two more lines to take when made and to bump, cold, when removed. A token asked for later
// sees the same thing as one taken at making would, and one asked for after removal reads as
// expired, so the counter is each object's own however late it comes.
class Object {
  public:
    Object() = default;
    virtual ~Object() { ExpireHandles(); }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Expires when the object is destroyed; tweens and timed sequences hold this to die with it.
    sl::AliveToken AliveToken() const {
        if (slot_ == kUntaken) slot_ = LifeTable::Shared().Acquire();
        return slot_ == kExpired ? sl::AliveToken() : LifeTable::Shared().TokenOf(slot_);
    }
    // Handles read as missing from now on, even while the memory is still held.
    void ExpireHandles() {
        if (slot_ < kExpired) LifeTable::Shared().Release(slot_);
        slot_ = kExpired;
    }
    // Asks for the counter's line ahead of ExpireHandles, for a pass over many removals.
    void PrefetchExpiry() const {
        if (slot_ < kExpired) LifeTable::Shared().PrefetchRelease(slot_);
    }
    // Whether a counter was ever taken, for tests of what removal touches.
    bool watched() const { return slot_ != kUntaken; }

  private:
    static constexpr std::uint32_t kUntaken = UINT32_MAX;      // no token asked for yet
    static constexpr std::uint32_t kExpired = UINT32_MAX - 1;  // removed: tokens read as expired
    mutable std::uint32_t slot_ = kUntaken;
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
    // Asks for the memory `Get()` reads and the target's first line, for a pass over many
    // scattered handles; a prefetch never faults, so a gone target costs nothing.
    [[gnu::always_inline]] void Prefetch() const {
        alive_.Prefetch();
        __builtin_prefetch(ptr_);
    }

  private:
    T* ptr_ = nullptr;
    sl::AliveToken alive_;
};

}  // namespace sl
