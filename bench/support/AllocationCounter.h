#pragma once

// Counts every heap allocation a benchmark program makes, by replacing the global operator new
// and delete. Include it from exactly one file of each program (each bench/X.cpp is one).
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace Bench {

inline std::atomic<std::size_t> allocationCount{0};

// Allocations made so far by the whole program.
inline std::size_t AllocationCount() { return allocationCount.load(std::memory_order_relaxed); }

}  // namespace Bench

void* operator new(std::size_t size) {
    Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    Bench::allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
// GCC pairs the inlined operator new with these frees and warns; they are the matching pair.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
