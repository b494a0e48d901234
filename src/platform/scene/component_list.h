// The list of one object's components, in the order they were added. The first few sit inside
// the object itself: a label (two parts) or a burst (one) made and removed per contact then takes
// no block for its list and gives none back, each a line of its own that was cold at both ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

#include "platform/scene/component.h"
#include "platform/scene/pool.h"

namespace sl {

// Destroys a component and gives its slot back to the pool it names.
struct ComponentDelete {
    void operator()(Component* c) const {
        SlotPool& pool = SlotPool::Listed(c->poolIndex_);
        // The slot starts at the most derived object, which need not be where the base is.
        void* slot = dynamic_cast<void*>(c);
        c->~Component();
        pool.Give(slot);
    }
};

// A component as its object holds it: in the pool of its type, given back on removal. One
// pointer, as the component names its pool itself.
using ComponentPtr = std::unique_ptr<Component, ComponentDelete>;
static_assert(sizeof(ComponentPtr) == sizeof(Component*));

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

    ComponentPtr* begin() { return Data(); }
    ComponentPtr* end() { return Data() + size_; }
    const ComponentPtr* begin() const { return Data(); }
    const ComponentPtr* end() const { return Data() + size_; }
    const ComponentPtr* data() const { return Data(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::size_t capacity() const { return capacity_; }
    ComponentPtr& operator[](std::size_t i) { return Data()[i]; }
    const ComponentPtr& operator[](std::size_t i) const { return Data()[i]; }

    void push_back(ComponentPtr c) {
        if (size_ == capacity_) Grow();
        new (Data() + size_) ComponentPtr(std::move(c));
        ++size_;
    }

  private:
    struct PooledBlock {
        alignas(ComponentPtr) std::byte bytes[sizeof(ComponentPtr) * kPooled];
    };
    // The parts sit inline until the list first grows; from then on the inline room holds the
    // address of the block they moved to, so the list keeps no pointer of its own.
    ComponentPtr* Data() const {
        return capacity_ == kInline
                   ? reinterpret_cast<ComponentPtr*>(const_cast<std::byte*>(inline_))
                   : elsewhere_;
    }
    void Grow();
    void Free(ComponentPtr* storage, std::uint32_t capacity);

    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInline;
    union {
        alignas(ComponentPtr) std::byte inline_[sizeof(ComponentPtr) * kInline];
        ComponentPtr* elsewhere_;
    };
};

inline ComponentList::~ComponentList() {
    ComponentPtr* data = Data();
    // First to last, as the list was filled.
    for (std::uint32_t i = 0; i < size_; ++i)
        data[i].~ComponentPtr();
    Free(data, capacity_);
}

inline void ComponentList::Grow() {
    const std::uint32_t room = capacity_ * 2;
    ComponentPtr* grown = room <= kPooled
                              ? static_cast<ComponentPtr*>(PoolFor<PooledBlock>().Take())
                              : std::allocator<ComponentPtr>().allocate(room);
    ComponentPtr* data = Data();
    for (std::uint32_t i = 0; i < size_; ++i) {
        new (grown + i) ComponentPtr(std::move(data[i]));
        data[i].~ComponentPtr();
    }
    Free(data, capacity_);
    elsewhere_ = grown;
    capacity_ = room;
}

inline void ComponentList::Free(ComponentPtr* storage, std::uint32_t capacity) {
    if (capacity == kInline) return;
    if (capacity <= kPooled) {
        PoolFor<PooledBlock>().Give(storage);
    } else {
        std::allocator<ComponentPtr>().deallocate(storage, capacity);
    }
}

}  // namespace sl
