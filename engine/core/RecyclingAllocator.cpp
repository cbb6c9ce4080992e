#include "engine/core/RecyclingAllocator.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <type_traits>

#if defined(PELLMAR_ADDRESS_SANITIZER)
#include <sanitizer/asan_interface.h>
#define PELLMAR_POISON(block, size) ASAN_POISON_MEMORY_REGION(block, size)
#define PELLMAR_UNPOISON(block, size) ASAN_UNPOISON_MEMORY_REGION(block, size)
#else
#include <sys/mman.h>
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

std::atomic<std::size_t> freshBlocks{0};

#if !defined(PELLMAR_ADDRESS_SANITIZER)
// Blocks are carved from chunks the size of a huge page, on a huge-page boundary and advised as
// such: a frame that walks thousands of units touches few pages, which is what keeps a burst of
// strikes off the page tables. A carved block cannot go back to the heap on its own, so blocks no
// thread keeps wait here, for any thread, and the chunks stay for the program's life.
constexpr std::size_t ChunkSize = std::size_t{2} << 20;
// Within a chunk, each class carves its blocks side by side from runs of its own. Units made
// one after another then lie in the same order in every class, a fixed stride apart, and a frame
// that walks them all reads each kind of object as a stream the processor fetches ahead. A
// class's runs double from the first size to the largest, so a class little used holds little.
constexpr std::size_t FirstRun = std::size_t{4} << 10;
constexpr std::size_t LargestRun = std::size_t{64} << 10;

struct Run {
    std::byte* Cursor;
    std::size_t Left;
    std::size_t Next;  // the length of the class's next run; 0 before its first
};

struct SharedStore {
    std::mutex Lock;
    FreeBlock* Heads[Classes];
    std::byte* Cursor;  // the chunk's part that no run holds yet
    std::size_t Left;
    Run Runs[Classes];
};
// Constant-initialised and never destroyed, so blocks freed at exit still find it.
static_assert(std::is_trivially_destructible_v<std::mutex>);
constinit SharedStore store{};

std::byte* MapChunk() {
    // Twice the size, then the unaligned ends are given back.
    void* mapped = ::mmap(nullptr, 2 * ChunkSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    // Moved along the mapping rather than made from an integer, so the pointer keeps its origin.
    auto* start = static_cast<std::byte*>(mapped);
    const std::size_t head = (ChunkSize - reinterpret_cast<std::uintptr_t>(mapped) % ChunkSize) % ChunkSize;
    std::byte* chunk = start + head;
    if (head > 0) ::munmap(start, head);
    ::munmap(chunk + ChunkSize, ChunkSize - head);
#if defined(MADV_HUGEPAGE)
    // Only advice: where huge pages are off the chunk is still ordinary memory.
    ::madvise(chunk, ChunkSize, MADV_HUGEPAGE);
#endif
    return chunk;
}

void* TakeBlock(std::size_t sizeClass) {
    std::lock_guard hold(store.Lock);
    void* block = store.Heads[sizeClass];
    if (block != nullptr) {
        store.Heads[sizeClass] = store.Heads[sizeClass]->Next;
    } else {
        const std::size_t size = ClassSize(sizeClass);
        Run& run = store.Runs[sizeClass];
        if (run.Left < size) {
            if (store.Left < size) {
                store.Cursor = MapChunk();
                store.Left = ChunkSize;
            }
            const std::size_t planned = std::max(run.Next, FirstRun);
            // The end of a chunk makes a shorter run rather than going to waste.
            const std::size_t length = std::min(planned, store.Left);
            run.Cursor = store.Cursor;
            run.Left = length;
            run.Next = std::min(planned * 2, LargestRun);
            store.Cursor += length;
            store.Left -= length;
        }
        block = run.Cursor;
        run.Cursor += size;
        run.Left -= size;
    }
    freshBlocks.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void GiveBlock(void* block, std::size_t sizeClass) noexcept {
    std::lock_guard hold(store.Lock);
    store.Heads[sizeClass] = std::construct_at(static_cast<FreeBlock*>(block), FreeBlock{store.Heads[sizeClass]});
}
#else
// The address sanitizer checks the bounds of each heap block, so there every block is one.
void* TakeBlock(std::size_t sizeClass) { return ::operator new(ClassSize(sizeClass)); }
void GiveBlock(void* block, std::size_t sizeClass) noexcept { ::operator delete(block, ClassSize(sizeClass)); }
#endif

// Trivially destructible and constant-initialised, so reaching it costs no guard on the hot path,
// and a block freed after the thread's clean-up (an object destroyed at exit) still finds it,
// closed, and is given back.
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
                GiveBlock(block, sizeClass);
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
    void* block = TakeBlock(sizeClass);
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
        GiveBlock(block, sizeClass);
        return;
    }
    lists.Heads[sizeClass] = std::construct_at(static_cast<FreeBlock*>(block), FreeBlock{lists.Heads[sizeClass]});
    ++lists.Free[sizeClass];
    ++lists.Kept;
    // A use after free of a kept block is still caught under the address sanitizer.
    PELLMAR_POISON(block, ClassSize(sizeClass));
}

std::size_t KeptBlocks() noexcept { return lists.Kept; }

std::size_t FreshBlocks() noexcept { return freshBlocks.load(std::memory_order_relaxed); }

}  // namespace Engine::BlockRecycler
