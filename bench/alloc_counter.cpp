// The counting global operator new and delete behind AllocationCount and HeldBytes.
#include "alloc_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Backs the program's global new and delete with malloc and free while keeping two running totals.
// The plain, array and sized forms here all go through Take or Give. The totals are relaxed
// atomics: threads lose no update, but a reading orders no other memory.
std::atomic<long long> gAllocations{0};
std::atomic<long long> gHeldBytes{0};

void* Take(std::size_t n) {
    // malloc(0) may return null, which the next line would take for exhaustion.
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gHeldBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

void Give(void* p) noexcept {
    if (!p) return;
    // Measured before the free, while the block is still valid; if malloc rounds 10 bytes up to
    // 24, Take added 24 and this subtracts 24.
    gHeldBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

long long AllocationCount() {
    return gAllocations.load(std::memory_order_relaxed);
}

long long HeldBytes() {
    return gHeldBytes.load(std::memory_order_relaxed);
}

// GCC cannot see that these deletes pair with the malloc-backed new.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    return Take(n);
}
void* operator new[](std::size_t n) {
    return Take(n);
}
void operator delete(void* p) noexcept {
    Give(p);
}
void operator delete[](void* p) noexcept {
    Give(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Give(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Give(p);
}
#pragma GCC diagnostic pop
