// The table of generation counters behind liveness tokens.
#include "platform/scene/object.h"

#include <cstring>

namespace sl {

LifeTable::~LifeTable() {
    for (std::uint32_t i = 0; i < chunkCount_; ++i)
        delete chunks_[i];
    delete[] chunks_;
}

std::uint32_t LifeTable::Acquire() {
    if (freeHead_ != kNone) {
        const std::uint32_t slot = freeHead_;
        freeHead_ = NextFree(slot);
        // The next free entry was released a frame or more ago, cold by now: asked for here, it
        // is at hand when the next object watched (a contact later) takes it.
        if (freeHead_ != kNone) __builtin_prefetch(&EntryOf(freeHead_), 1);
        return slot;
    }
    if (used_ == chunkCount_ * kChunkSize) {
        if (chunkCount_ == chunkRoom_) {
            // Only the array of chunk pointers moves; tokens point into the chunks.
            const std::uint32_t room = chunkRoom_ ? chunkRoom_ * 2 : 8;
            auto** grown = new Chunk*[room];
            if (chunkCount_) std::memcpy(grown, chunks_, chunkCount_ * sizeof(Chunk*));
            delete[] chunks_;
            chunks_ = grown;
            chunkRoom_ = room;
        }
        chunks_[chunkCount_++] = new Chunk;
    }
    const std::uint32_t slot = used_++;
    Generation(slot) = firstGeneration_;
    return slot;
}

}  // namespace sl
