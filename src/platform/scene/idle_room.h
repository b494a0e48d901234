// Giving back the room a list kept from its largest burst, for the scene's and the scheduler's
// lists alike.
#pragma once

#include <algorithm>
#include <bit>
#include <iterator>
#include <vector>

#include "platform/scene/paged_array.h"

namespace sl {

// Lists keep the room of the largest burst they ever held; over a long session rare bursts of
// labels would ratchet them up for good. After a compaction a list left at a quarter of its
// room, or any list at a level load, gives the rest back down to the next power of two, so the
// growth that follows takes the same steps it took the first time. A queue that is empty
// between the passes that fill it names the most it held lately (`recentUse`), so that a steady
// stream keeps its room rather than growing into fresh pages after every give-back.
template <typename T>
void GiveBackIdleRoom(std::vector<T>& list, bool atLoad, size_t recentUse = 0) {
    const size_t used = std::max(list.size(), recentUse);
    const size_t room = std::bit_ceil(std::max<size_t>(used, 16));
    if (list.capacity() <= room || (!atLoad && used >= list.capacity() / 4)) return;
    std::vector<T> smaller;
    smaller.reserve(room);
    std::move(list.begin(), list.end(), std::back_inserter(smaller));
    list.swap(smaller);
}

// The same for a paged list, which gives its room back where it stands.
template <typename T>
void GiveBackIdleRoom(PagedArray<T>& list, bool atLoad) {
    const size_t room = std::bit_ceil(std::max<size_t>(list.size(), 16));
    if (list.capacity() <= room || (!atLoad && list.size() >= list.capacity() / 4)) return;
    list.ShrinkTo(room);
}

}  // namespace sl
