#pragma once

// Counts every heap allocation a benchmark program makes: plain, array, aligned and nothrow
// operator new, and every allocating function of the C library's allocator (malloc, calloc,
// realloc, reallocarray, posix_memalign, aligned_alloc, memalign, valloc, pvalloc), so SDL's and
// the C library's count too. The C functions are replaced for the whole program and hand the
// work to the C library's own allocator; one left out would go uncounted (the C library does not
// route it through the replaced malloc), so tests/bench/support checks that each one counts.
// Include it from exactly one file of each program (each bench/X.cpp is one).
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <new>

#include "engine/core/RecyclingAllocator.h"

// glibc's own allocator, under its reserved names.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);
void __libc_free(void* block);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace Bench {

inline std::atomic<std::size_t> allocationCount{0};

// Allocations made so far by the whole program, the recycler's fresh blocks included.
inline std::size_t AllocationCount() {
    return allocationCount.load(std::memory_order_relaxed) + Engine::BlockRecycler::FreshBlocks();
}

namespace Detail {
inline void* Allocate(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size == 0 ? 1 : size);
}
inline void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(static_cast<std::size_t>(alignment), size == 0 ? 1 : size);
}
}  // namespace Detail

}  // namespace Bench

extern "C" {
void* malloc(std::size_t size) {
    Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
void* reallocarray(void* block, std::size_t count, std::size_t size) {
    std::size_t bytes = 0;
    if (__builtin_mul_overflow(count, size, &bytes)) {
        errno = ENOMEM;
        return nullptr;
    }
    Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, bytes);
}
int posix_memalign(void** block, std::size_t alignment, std::size_t size) {
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0) return EINVAL;
    Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    void* made = __libc_memalign(alignment, size);
    if (made == nullptr) return ENOMEM;
    *block = made;
    return 0;
}
void* aligned_alloc(std::size_t alignment, std::size_t size) {
    Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
void* memalign(std::size_t alignment, std::size_t size) {
    Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_memalign(alignment, size);
}
void* valloc(std::size_t size) {
    Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_valloc(size);
}
void* pvalloc(std::size_t size) {
    Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_pvalloc(size);
}
void free(void* block) { __libc_free(block); }
}

void* operator new(std::size_t size) {
    if (void* block = Bench::Detail::Allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* block = Bench::Detail::Allocate(size)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Bench::Detail::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Bench::Detail::Allocate(size); }
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (void* block = Bench::Detail::AllocateAligned(size, alignment)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    if (void* block = Bench::Detail::AllocateAligned(size, alignment)) return block;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Bench::Detail::AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Bench::Detail::AllocateAligned(size, alignment);
}
// GCC pairs the inlined operator new with these frees and warns; they are the matching pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete[](void* block) noexcept { __libc_free(block); }
void operator delete(void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::size_t) noexcept { __libc_free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { __libc_free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { __libc_free(block); }
void operator delete(void* block, std::align_val_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { __libc_free(block); }
void operator delete(void* block, std::size_t, std::align_val_t) noexcept { __libc_free(block); }
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept { __libc_free(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(block); }
