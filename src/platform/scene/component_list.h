// The list of one object's components, in the order they were added. The first few sit inside
// the object itself: a label (two parts) or a burst (one) made and removed per contact then takes
// no block for its list and gives none back, each a line of its own that was cold at both ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "platform/scene/pool.h"

namespace sl {

class Component;

// A component as its object holds it: in the pool of its type, given back on removal.
using ComponentPtr = std::unique_ptr<Component, PoolDelete>;

class ComponentList {
  public:
    // Held inside the list; more move to a pooled block of kPooled, then to the general
    // allocator.
    static constexpr std::uint32_t kInline = 2;
    static constexpr std::uint32_t kPooled = 4;

    ComponentList() = default;
    ~ComponentList();
    ComponentList(const ComponentList&) = delete;
    ComponentList& operator=(const ComponentList&) = delete;

    ComponentPtr* begin() { return data_; }
    ComponentPtr* end() { return data_ + size_; }
    const ComponentPtr* begin() const { return data_; }
    const ComponentPtr* end() const { return data_ + size_; }
    const ComponentPtr* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    ComponentPtr& operator[](std::size_t i) { return data_[i]; }
    const ComponentPtr& operator[](std::size_t i) const { return data_[i]; }

    void push_back(ComponentPtr c) {
        if (size_ == capacity_) Grow();
        new (data_ + size_) ComponentPtr(std::move(c));
        ++size_;
    }

  private:
    struct PooledBlock {
        alignas(ComponentPtr) std::byte bytes[sizeof(ComponentPtr) * kPooled];
    };
    ComponentPtr* Inline() { return reinterpret_cast<ComponentPtr*>(inline_); }
    void Grow();
    void Free(ComponentPtr* storage, std::uint32_t capacity);

    ComponentPtr* data_ = Inline();
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInline;
    alignas(ComponentPtr) std::byte inline_[sizeof(ComponentPtr) * kInline];
};

inline ComponentList::~ComponentList() {
    // First to last, as the list was filled.
    for (std::uint32_t i = 0; i < size_; ++i)
        data_[i].~ComponentPtr();
    Free(data_, capacity_);
}

inline void ComponentList::Grow() {
    const std::uint32_t room = capacity_ * 2;
    ComponentPtr* grown = room <= kPooled
                              ? static_cast<ComponentPtr*>(PoolFor<PooledBlock>().Take())
                              : std::allocator<ComponentPtr>().allocate(room);
    for (std::uint32_t i = 0; i < size_; ++i) {
        new (grown + i) ComponentPtr(std::move(data_[i]));
        data_[i].~ComponentPtr();
    }
    Free(data_, capacity_);
    data_ = grown;
    capacity_ = room;
}

inline void ComponentList::Free(ComponentPtr* storage, std::uint32_t capacity) {
    if (storage == Inline()) return;
    if (capacity <= kPooled) {
        PoolFor<PooledBlock>().Give(storage);
    } else {
        std::allocator<ComponentPtr>().deallocate(storage, capacity);
    }
}

}  // namespace sl
