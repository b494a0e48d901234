// Growing the slot pools chunk by chunk.
#include "platform/scene/pool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <utility>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#define SL_POOL_HUGE_PAGES 1
#endif

namespace sl {

namespace {
// Chunks of about this many bytes: large enough that a burst of labels takes few of them, small
// enough that a type with few objects does not sit on much.
constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr std::size_t kMinPerChunk = 8;

// Chunks are cut from regions of 2 MiB, each asked to be backed by one large page where the
// system offers them. A hundred thousand balls with their labels spread over a few hundred MiB
// of chunks, and with 4 KiB pages nearly every visit to an object missed the address cache as
// well as the data cache: play with that fleet and its feedback muted took about a third less
// time on large pages. A chunk given back is kept for the next pool of its size (the pools of the
// next scene of the session); the regions themselves stay for the process.
class ChunkArena {
  public:
    static constexpr std::size_t kRegionBytes = std::size_t{2} << 20;
    static constexpr std::size_t kChunkAlign = 64;

    static ChunkArena& Get() {
        // Never destroyed: pools of types outlive static destruction (see PoolFor).
        static ChunkArena* arena = new ChunkArena;
        return *arena;
    }

    // A chunk of at least `bytes` (at most a region), aligned to kChunkAlign.
    std::byte* Take(std::size_t bytes) {
        bytes = Rounded(bytes);
        // Pools take chunks from the frame loop's thread, but tests run scenes of their own
        // elsewhere too; a chunk is taken once per many slots, so the lock costs nothing.
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [size, chunks] : given_) {
            if (size != bytes || chunks.empty()) continue;
            std::byte* chunk = chunks.back();
            chunks.pop_back();
#ifdef SL_POOL_CHECKED
            ASAN_UNPOISON_MEMORY_REGION(chunk, bytes);
#endif
            return chunk;
        }
        if (left_ < bytes) {
            next_ = static_cast<std::byte*>(
                ::operator new(kRegionBytes, std::align_val_t(kRegionBytes)));
#ifdef SL_POOL_HUGE_PAGES
            // A hint only: where large pages are off, the region is plain memory.
            madvise(next_, kRegionBytes, MADV_HUGEPAGE);
#endif
            left_ = kRegionBytes;
        }
        std::byte* chunk = next_;
        next_ += bytes;
        left_ -= bytes;
        return chunk;
    }

    void Give(std::byte* chunk, std::size_t bytes) {
        bytes = Rounded(bytes);
#ifdef SL_POOL_CHECKED
        // Its old pool's objects are gone: a pointer still aimed into it is caught.
        ASAN_POISON_MEMORY_REGION(chunk, bytes);
#endif
        std::lock_guard<std::mutex> lock(mutex_);
        for (auto& [size, chunks] : given_) {
            if (size == bytes) {
                chunks.push_back(chunk);
                return;
            }
        }
        given_.push_back({bytes, {chunk}});
    }

  private:
    static std::size_t Rounded(std::size_t bytes) {
        return (bytes + kChunkAlign - 1) / kChunkAlign * kChunkAlign;
    }

    std::mutex mutex_;
    std::byte* next_ = nullptr;
    std::size_t left_ = 0;
    // Chunks given back, by size: a handful of sizes, one per pooled type.
    std::vector<std::pair<std::size_t, std::vector<std::byte*>>> given_;
};

bool FromArena(std::size_t align, std::size_t bytes) {
    return align <= ChunkArena::kChunkAlign && bytes <= ChunkArena::kRegionBytes;
}
}  // namespace

SlotPool::SlotPool(std::size_t size, std::size_t align)
    : align_(std::max(align, alignof(FreeSlot))) {
    const std::size_t raw = std::max(size, sizeof(FreeSlot));
    stride_ = (raw + align_ - 1) / align_ * align_;
    prefetchBytes_ = std::min(stride_, kMostAhead);
    perChunk_ = std::max(kMinPerChunk, kChunkBytes / stride_);
    usedInLast_ = perChunk_;
}

SlotPool::~SlotPool() {
    for (std::byte* chunk : chunks_) {
#ifdef SL_POOL_CHECKED
        ASAN_UNPOISON_MEMORY_REGION(chunk, stride_ * perChunk_);
#endif
        if (FromArena(align_, stride_ * perChunk_)) {
            ChunkArena::Get().Give(chunk, stride_ * perChunk_);
        } else {
            ::operator delete(chunk, std::align_val_t(align_));
        }
    }
}

SlotPool* SlotPool::MakeListed(std::size_t size, std::size_t align) {
    // Types' pools may first be asked for on any thread (each once, under its own guard).
    static std::atomic<std::uint16_t> listedCount{1};  // 0 stands for none
    const std::uint16_t index = listedCount.fetch_add(1, std::memory_order_relaxed);
    // Past the table's end is a program with thousands of pooled types: stop rather than let
    // a number name the wrong pool.
    if (index >= kMostListed) std::abort();
    auto* pool = new SlotPool(size, align);
    pool->listedIndex_ = index;
    listed_[index] = pool;
    return pool;
}

void* SlotPool::TakeFresh() {
    if (usedInLast_ == perChunk_) {
        const std::size_t bytes = stride_ * perChunk_;
        chunks_.push_back(FromArena(align_, bytes) ? ChunkArena::Get().Take(bytes)
                                                   : static_cast<std::byte*>(::operator new(
                                                         bytes, std::align_val_t(align_))));
        usedInLast_ = 0;
    }
    return chunks_.back() + stride_ * usedInLast_++;
}

}  // namespace sl
