// The storage under PagedArray: the general allocator for small blocks, and on Linux mappings
// of their own for large ones, grown and shrunk with mremap.
#include "platform/scene/paged_array.h"

#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
#define SL_PAGED_REMAP 1
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif
#endif

namespace sl::paged_detail {

namespace {
// A small block from the general allocator, grown or shrunk in place where it can be.
void* Reallocate(void* old, std::size_t bytes) {
    if (bytes == 0) {
        std::free(old);
        return nullptr;
    }
    void* block = std::realloc(old, bytes);
    if (!block) throw std::bad_alloc();
    return block;
}
}  // namespace

#ifdef SL_PAGED_REMAP
namespace {
std::size_t PageBytes() {
    static const std::size_t page = [] {
        const long p = sysconf(_SC_PAGESIZE);
        return p > 0 ? static_cast<std::size_t>(p) : std::size_t{4096};
    }();
    return page;
}
std::size_t WholePages(std::size_t bytes) {
    const std::size_t page = PageBytes();
    return (bytes + page - 1) / page * page;
}
// Whether a block of `bytes` (as handed out by Room) is a mapping of its own.
bool Mapped(std::size_t bytes) {
    return bytes != 0 && WholePages(bytes) >= kPagedBytes;
}
}  // namespace

std::size_t Room(std::size_t bytes) {
    return WholePages(bytes) >= kPagedBytes ? WholePages(bytes) : bytes;
}

std::size_t Prepare(void* block, std::size_t ready, std::size_t capacity, std::size_t needed) {
    if (block == nullptr || !Mapped(capacity)) return capacity;
    if (needed <= ready) return ready;
    // From the page the ready part ends in; a page already there is left as it is.
    const std::size_t from = ready / PageBytes() * PageBytes();
    std::size_t to =
        WholePages(needed > ready + kPrepareStepBytes ? needed : ready + kPrepareStepBytes);
    if (to > WholePages(capacity)) to = WholePages(capacity);
    // A hint: where the kernel has no such call (before Linux 5.14), the pages fault one by one.
    madvise(static_cast<std::byte*>(block) + from, to - from, MADV_POPULATE_WRITE);
    return to < capacity ? to : capacity;
}

void* Resize(void* old, std::size_t oldBytes, std::size_t bytes) {
    const bool wasMapped = old != nullptr && Mapped(oldBytes);
    const bool mapped = Mapped(bytes);
    if (wasMapped && mapped) {
        // The kernel moves the page tables, not the bytes, and adds zero pages at the end that
        // are touched only when written.
        void* grown = mremap(old, WholePages(oldBytes), WholePages(bytes), MREMAP_MAYMOVE);
        if (grown == MAP_FAILED) throw std::bad_alloc();
        return grown;
    }
    if (!wasMapped && !mapped) return Reallocate(old, bytes);
    // Across the line between the two kinds: one copy of at most a small block's bytes.
    void* block = nullptr;
    if (mapped) {
        block = mmap(nullptr, WholePages(bytes), PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) throw std::bad_alloc();
        if (old != nullptr) Prepare(block, 0, bytes, oldBytes);
    } else if (bytes != 0) {
        block = std::malloc(bytes);
        if (!block) throw std::bad_alloc();
    }
    if (old != nullptr && block != nullptr)
        std::memcpy(block, old, oldBytes < bytes ? oldBytes : bytes);
    if (wasMapped) {
        munmap(old, WholePages(oldBytes));
    } else {
        std::free(old);
    }
    return block;
}
#else
std::size_t Room(std::size_t bytes) {
    return bytes;
}

std::size_t Prepare(void*, std::size_t, std::size_t capacity, std::size_t) {
    return capacity;
}

void* Resize(void* old, std::size_t, std::size_t bytes) {
    return Reallocate(old, bytes);
}
#endif

}  // namespace sl::paged_detail
