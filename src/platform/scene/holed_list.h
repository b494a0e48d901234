// A list of the scene's objects or components in the order they were added, where taking one
// away leaves a hole in its place instead of closing the list up at once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/scene/idle_room.h"
#include "platform/scene/paged_array.h"

namespace sl {

// Each item keeps its place in the list (the member `Place`), so it leaves in constant time; the
// holes are closed up in one pass once they make half the list, which costs each removal at most
// one survivor's move. Walks read the holes as null.
template <class T, std::uint32_t T::*Place>
class HoledList {
  public:
    void Add(T* item) {
        item->*Place = static_cast<std::uint32_t>(items_.size());
        items_.push_back(item);
    }
    void Remove(T* item) {
        items_[item->*Place] = nullptr;
        ++holes_;
    }

    // Places, holes included: a walk by place may stop at a size it read before adding.
    std::size_t size() const { return items_.size(); }
    std::size_t liveCount() const { return items_.size() - holes_; }
    T* operator[](std::size_t place) const { return items_[place]; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    // Closes the holes up when they make half the list, or with `force` whatever their number,
    // and then gives back idle room (see GiveBackIdleRoom; `force` counts as a level load).
    // Whether it closed up.
    bool CloseUp(bool force) {
        if (holes_ == 0 || (!force && holes_ * 2 < items_.size())) return false;
        // Whatever stands before the first hole stays; every item after it moves and is told
        // its new place. Those are mostly short-lived objects made long ago and out of the
        // cache, so their lines are asked for a stretch ahead and the misses overlap.
        constexpr std::size_t kAhead = 16;
        const std::size_t n = items_.size();
        std::size_t to = 0;
        while (to < n && items_[to])
            ++to;
        for (std::size_t i = to; i < n; ++i) {
            if (i + kAhead < n) {
                if (T* ahead = items_[i + kAhead]) __builtin_prefetch(&(ahead->*Place), 1);
            }
            T* item = items_[i];
            if (!item) continue;
            items_[to] = item;
            item->*Place = static_cast<std::uint32_t>(to);
            ++to;
        }
        items_.resize(to);
        holes_ = 0;
        GiveBackIdleRoom(items_, force);
        return true;
    }

  private:
    // A wave of labels grows these lists by hundreds of thousands of entries within a few
    // frames; their storage grows where it stands rather than being copied at each doubling.
    PagedArray<T*> items_;
    std::size_t holes_ = 0;
};

}  // namespace sl
