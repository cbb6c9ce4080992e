#include "engine/core/RecyclingAllocator.h"

#include <cstdint>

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
static_assert(LargestKeptBlock % Granule == 0);

constexpr std::size_t ClassSize(std::size_t sizeClass) { return (sizeClass + 1) * Granule; }

struct FreeBlock {
    FreeBlock* Next;
};

// Trivially destructible and constant-initialised, so reaching it costs no guard on the hot path,
// and a block freed after the thread's clean-up (an object destroyed at exit) still finds it,
// closed, and goes back to the heap.
struct ThreadLists {
    FreeBlock* Heads[Classes];
    std::uint32_t Free[Classes];  // blocks kept in each list
    // Blocks this thread took and has not given back: with the free ones they may never pass the
    // peak, so blocks another thread keeps handing over (and never takes back) are not hoarded.
    std::uint32_t Live[Classes];
    std::uint32_t Peak[Classes];
    std::size_t Kept;
    bool Closed;
};

constinit thread_local ThreadLists lists{};

struct ListsRelease {
    ListsRelease() = default;
    ListsRelease(const ListsRelease&) = delete;
    ListsRelease& operator=(const ListsRelease&) = delete;
    ~ListsRelease() {
        lists.Closed = true;
        for (std::size_t sizeClass = 0; sizeClass < Classes; ++sizeClass) {
            while (FreeBlock* block = lists.Heads[sizeClass]) {
                PELLMAR_UNPOISON(block, ClassSize(sizeClass));
                lists.Heads[sizeClass] = block->Next;
                ::operator delete(block, ClassSize(sizeClass));
            }
            lists.Free[sizeClass] = 0;
        }
        lists.Kept = 0;
    }
};

// Registers the release with the thread's exit when the thread first takes a block.
void ArmRelease() {
    thread_local ListsRelease release;
    static_cast<void>(release);
}

[[gnu::noinline]] void* AllocateFresh(std::size_t sizeClass) {
    // The whole class, so the block can serve any size of its class later.
    void* block = ::operator new(ClassSize(sizeClass));
    if (lists.Closed) return block;
    ArmRelease();
    const std::uint32_t live = ++lists.Live[sizeClass];
    if (live > lists.Peak[sizeClass]) lists.Peak[sizeClass] = live;
    return block;
}

}  // namespace

void* Allocate(std::size_t size) {
    // `size - 1` also sends a size of 0 to the heap.
    if (size - 1 >= LargestKeptBlock) return ::operator new(size);
    const std::size_t sizeClass = (size - 1) / Granule;
    FreeBlock* block = lists.Heads[sizeClass];
    if (block == nullptr) [[unlikely]]
        return AllocateFresh(sizeClass);
    PELLMAR_UNPOISON(block, ClassSize(sizeClass));
    lists.Heads[sizeClass] = block->Next;
    --lists.Free[sizeClass];
    --lists.Kept;
    ++lists.Live[sizeClass];
    return block;
}

void Deallocate(void* block, std::size_t size) noexcept {
    if (block == nullptr) return;
    if (size - 1 >= LargestKeptBlock) {
        ::operator delete(block, size);
        return;
    }
    const std::size_t sizeClass = (size - 1) / Granule;
    if (lists.Live[sizeClass] > 0) --lists.Live[sizeClass];
    if (lists.Closed || lists.Free[sizeClass] + lists.Live[sizeClass] >= lists.Peak[sizeClass]) {
        ::operator delete(block, ClassSize(sizeClass));
        return;
    }
    lists.Heads[sizeClass] = ::new (block) FreeBlock{lists.Heads[sizeClass]};
    ++lists.Free[sizeClass];
    ++lists.Kept;
    // A use after free of a kept block is still caught under the address sanitizer.
    PELLMAR_POISON(block, ClassSize(sizeClass));
}

std::size_t KeptBlocks() noexcept { return lists.Kept; }

}  // namespace Engine::BlockRecycler
