// PagedArray: a growing array of plain values whose large storage grows where it stands, so a
// burst that fills it never copies what it holds into fresh memory.
#pragma once

#include <cstddef>
#include <cstring>
#include <iterator>
#include <type_traits>
#include <utility>

namespace sl {

namespace paged_detail {
// Storage of `bytes` (0 gives none); what `old` held, up to the smaller size, stays. Blocks of
// at least kPagedBytes are whole pages mapped for the array alone where the system can grow a
// mapping in place (Linux), so growing keeps the pages already written instead of copying them
// into new ones, which the kernel would zero first; smaller blocks and other systems use the
// general allocator. The old block is gone after the call.
void* Resize(void* old, std::size_t oldBytes, std::size_t bytes);
// Rounds a wanted size in bytes to what Resize hands out, so no room is wasted.
std::size_t Room(std::size_t bytes);
// How much of a block of `capacity` bytes may be written without a page fault at every new
// page, once at least `needed` bytes may: a mapping's pages are asked for ahead, a step at a
// time, in one call (which costs the kernel about half of what faulting them one by one does);
// `ready` is what was ready before. A small block is ready whole.
std::size_t Prepare(void* block, std::size_t ready, std::size_t capacity, std::size_t needed);
inline constexpr std::size_t kPrepareStepBytes = std::size_t{128} << 10;
inline constexpr std::size_t kPagedBytes = std::size_t{64} << 10;
}  // namespace paged_detail

// The subset of std::vector that the engine's hot lists use, for values that are copied as
// bytes. Room doubles as it grows and is kept when the array shrinks, until `ShrinkTo` gives it
// back; new entries from `resize` are zero. Moving it moves the storage; it is not copyable.
template <class T>
class PagedArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>,
                  "PagedArray holds values copied as bytes");
    static_assert(alignof(T) <= alignof(std::max_align_t), "the general allocator's alignment");
    static_assert(sizeof(T) <= 1024, "entries much smaller than a page");

  public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    PagedArray() = default;
    ~PagedArray() { paged_detail::Resize(data_, capacity_ * sizeof(T), 0); }
    PagedArray(const PagedArray&) = delete;
    PagedArray& operator=(const PagedArray&) = delete;
    PagedArray(PagedArray&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)),
          ready_(std::exchange(other.ready_, 0)) {}
    PagedArray& operator=(PagedArray&& other) noexcept {
        if (this != &other) {
            PagedArray gone(std::move(*this));
            swap(other);
        }
        return *this;
    }
    void swap(PagedArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
        std::swap(ready_, other.ready_);
    }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void push_back(const T& value) {
        if (size_ == ready_) {
            // `value` may be one of ours: keep it across the growth.
            const T copy = value;
            MakeReady(size_ + 1);
            data_[size_++] = copy;
            return;
        }
        data_[size_++] = value;
    }
    void pop_back() { --size_; }
    void clear() { size_ = 0; }
    void reserve(std::size_t n) {
        if (n > capacity_) SetRoom(n);
    }
    // Entries past the old size read as zero.
    void resize(std::size_t n) {
        if (n > ready_) MakeReady(n);
        if (n > size_) std::memset(static_cast<void*>(data_ + size_), 0, (n - size_) * sizeof(T));
        size_ = n;
    }
    // Takes out [first, last), closing the array up behind them.
    void erase(const T* first, const T* last) {
        const std::size_t from = static_cast<std::size_t>(first - data_);
        const std::size_t to = static_cast<std::size_t>(last - data_);
        if (from == to) return;
        std::memmove(static_cast<void*>(data_ + from), data_ + to, (size_ - to) * sizeof(T));
        size_ -= to - from;
    }
    // Gives back room beyond `room` entries (never below the size).
    void ShrinkTo(std::size_t room) {
        if (room < size_) room = size_;
        if (room < capacity_) SetRoom(room);
    }

  private:
    void MakeReady(std::size_t n) {
        if (n > capacity_) Grow(n);
        ready_ =
            paged_detail::Prepare(data_, ready_ * sizeof(T), capacity_ * sizeof(T), n * sizeof(T)) /
            sizeof(T);
    }
    void Grow(std::size_t atLeast) {
        std::size_t room = capacity_ < 8 ? 8 : capacity_ * 2;
        if (room < atLeast) room = atLeast;
        SetRoom(room);
    }
    void SetRoom(std::size_t room) {
        const std::size_t bytes = room == 0 ? 0 : paged_detail::Room(room * sizeof(T));
        data_ = static_cast<T*>(paged_detail::Resize(data_, capacity_ * sizeof(T), bytes));
        capacity_ = bytes / sizeof(T);
        const std::size_t ready = ready_ < capacity_ ? ready_ : capacity_;
        ready_ =
            paged_detail::Prepare(data_, ready * sizeof(T), capacity_ * sizeof(T), 0) / sizeof(T);
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    // Entries up to here may be written without faulting page by page; at most the capacity.
    std::size_t ready_ = 0;
};

}  // namespace sl
