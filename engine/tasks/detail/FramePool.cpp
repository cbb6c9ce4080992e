#include "engine/tasks/detail/FramePool.h"

#include <cstdint>
#include <new>

namespace Engine::detail {

#ifdef PELLMAR_SANITIZE

void* AllocateFrame(std::size_t size) { return ::operator new(size); }

void FreeFrame(void* block, std::size_t size) noexcept { ::operator delete(block, size); }

#else

namespace {

constexpr std::size_t ClassCount = MaxPooledFrameSize / FrameSizeStep;
static_assert(MaxPooledFrameSize % FrameSizeStep == 0);
// Every class size is then a multiple of the alignment the global allocator gives.
static_assert(FrameSizeStep % __STDCPP_DEFAULT_NEW_ALIGNMENT__ == 0);

struct FreeBlock {
    FreeBlock* Next;
};

// Trivially destructible, so a frame freed after the thread's clean-up (a static destroyed at
// exit) still finds it, closed, and goes to the global allocator.
struct ThreadLists {
    FreeBlock* Heads[ClassCount];
    std::uint32_t Free[ClassCount];  // blocks in each list
    // Blocks this thread took and has not freed itself; a frame started on another thread and
    // freed here does not count, so it can't push the cap up.
    std::uint32_t Live[ClassCount];
    std::uint32_t Peak[ClassCount];
    bool Closed;
};

constinit thread_local ThreadLists lists{};

struct ListsRelease {
    ListsRelease() = default;
    ListsRelease(const ListsRelease&) = delete;
    ListsRelease& operator=(const ListsRelease&) = delete;
    ~ListsRelease() {
        lists.Closed = true;
        for (std::size_t sizeClass = 0; sizeClass < ClassCount; ++sizeClass) {
            while (FreeBlock* block = lists.Heads[sizeClass]) {
                lists.Heads[sizeClass] = block->Next;
                ::operator delete(block, (sizeClass + 1) * FrameSizeStep);
            }
            lists.Free[sizeClass] = 0;
        }
    }
};

// Registers the release with the thread's exit on the first block a thread takes.
void ArmRelease() {
    thread_local ListsRelease release;
    static_cast<void>(release);
}

[[gnu::noinline]] void* AllocateFresh(std::size_t sizeClass) {
    void* block = ::operator new((sizeClass + 1) * FrameSizeStep);
    if (lists.Closed) return block;
    ArmRelease();
    const std::uint32_t live = ++lists.Live[sizeClass];
    if (live > lists.Peak[sizeClass]) lists.Peak[sizeClass] = live;
    return block;
}

}  // namespace

void* AllocateFrame(std::size_t size) {
    // `size - 1` also sends a size of 0 (never a frame) to the global allocator.
    if (size - 1 >= MaxPooledFrameSize) return ::operator new(size);
    const std::size_t sizeClass = (size - 1) / FrameSizeStep;
    FreeBlock* block = lists.Heads[sizeClass];
    if (block == nullptr) [[unlikely]]
        return AllocateFresh(sizeClass);
    lists.Heads[sizeClass] = block->Next;
    --lists.Free[sizeClass];
    ++lists.Live[sizeClass];
    return block;
}

void FreeFrame(void* block, std::size_t size) noexcept {
    if (size - 1 >= MaxPooledFrameSize) {
        ::operator delete(block, size);
        return;
    }
    const std::size_t sizeClass = (size - 1) / FrameSizeStep;
    if (lists.Live[sizeClass] > 0) --lists.Live[sizeClass];
    if (lists.Closed || lists.Free[sizeClass] + lists.Live[sizeClass] >= lists.Peak[sizeClass]) {
        ::operator delete(block, (sizeClass + 1) * FrameSizeStep);
        return;
    }
    auto* freed = ::new (block) FreeBlock{lists.Heads[sizeClass]};
    lists.Heads[sizeClass] = freed;
    ++lists.Free[sizeClass];
}

#endif

}  // namespace Engine::detail
