// Growing the slot pools chunk by chunk.
#include "platform/scene/pool.h"

#include <algorithm>

namespace sl {

namespace {
// Chunks of about this many bytes: large enough that a burst of labels takes few of them, small
// enough that a type with few objects does not sit on much.
constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr std::size_t kMinPerChunk = 8;
}  // namespace

SlotPool::SlotPool(std::size_t size, std::size_t align)
    : align_(std::max(align, alignof(FreeSlot))) {
    const std::size_t raw = std::max(size, sizeof(FreeSlot));
    stride_ = (raw + align_ - 1) / align_ * align_;
    perChunk_ = std::max(kMinPerChunk, kChunkBytes / stride_);
    usedInLast_ = perChunk_;
}

SlotPool::~SlotPool() {
    for (std::byte* chunk : chunks_) {
#ifdef SL_POOL_CHECKED
        ASAN_UNPOISON_MEMORY_REGION(chunk, stride_ * perChunk_);
#endif
        ::operator delete(chunk, std::align_val_t(align_));
    }
}

void* SlotPool::TakeFresh() {
    if (usedInLast_ == perChunk_) {
        chunks_.push_back(
            static_cast<std::byte*>(::operator new(stride_* perChunk_, std::align_val_t(align_))));
        usedInLast_ = 0;
    }
    return chunks_.back() + stride_ * usedInLast_++;
}

}  // namespace sl
