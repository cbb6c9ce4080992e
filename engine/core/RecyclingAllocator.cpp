#include "engine/core/RecyclingAllocator.h"

#include <array>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define PELLMAR_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define PELLMAR_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#define PELLMAR_POISON(block, size) ((void)(block), (void)(size))
#define PELLMAR_UNPOISON(block, size) ((void)(block), (void)(size))
#endif

namespace Engine::BlockRecycler {

namespace {

constexpr std::size_t Granule = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr std::size_t Classes = LargestKeptBlock / Granule;

struct FreeBlock {
    FreeBlock* Next;
};

std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / Granule; }
std::size_t ClassSize(std::size_t sizeClass) { return (sizeClass + 1) * Granule; }

struct FreeLists {
    std::array<FreeBlock*, Classes> Heads{};
    std::size_t Kept = 0;

    ~FreeLists();
};

// Set once the thread's lists are gone: blocks freed later (by objects destroyed after them at
// exit) go straight back to the heap.
thread_local bool listsGone = false;
thread_local FreeLists lists;

FreeLists::~FreeLists() {
    for (std::size_t sizeClass = 0; sizeClass < Classes; ++sizeClass) {
        while (FreeBlock* block = Heads[sizeClass]) {
            PELLMAR_UNPOISON(block, ClassSize(sizeClass));
            Heads[sizeClass] = block->Next;
            ::operator delete(block, ClassSize(sizeClass));
        }
    }
    Kept = 0;
    listsGone = true;
}

}  // namespace

void* Allocate(std::size_t size) {
    if (size > LargestKeptBlock || listsGone) return ::operator new(size);
    const std::size_t sizeClass = ClassOf(size);
    FreeLists& free = lists;
    if (FreeBlock* block = free.Heads[sizeClass]) {
        PELLMAR_UNPOISON(block, ClassSize(sizeClass));
        free.Heads[sizeClass] = block->Next;
        --free.Kept;
        return block;
    }
    // The whole class, so the block can serve any size of its class later.
    return ::operator new(ClassSize(sizeClass));
}

void Deallocate(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    if (size > LargestKeptBlock) {
        ::operator delete(block);
        return;
    }
    if (listsGone) {
        ::operator delete(block);
        return;
    }
    const std::size_t sizeClass = ClassOf(size);
    FreeLists& free = lists;
    auto* kept = static_cast<FreeBlock*>(block);
    kept->Next = free.Heads[sizeClass];
    free.Heads[sizeClass] = kept;
    ++free.Kept;
    // A use after free of a kept block is still caught under the address sanitizer.
    PELLMAR_POISON(block, ClassSize(sizeClass));
}

std::size_t KeptBlocks() noexcept { return listsGone ? 0 : lists.Kept; }

}  // namespace Engine::BlockRecycler
