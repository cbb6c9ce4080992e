#pragma once

#include <cstddef>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace Engine {

// Memory for the small objects that come and go all game long (scene objects and components, a
// unit's models and views, their handler lists, cancellation states and short lists, the coroutine
// frames of tasks): a freed block is kept on the freeing thread, by 16-byte size class, and handed
// out again by the next allocation of that class, so play that repeats itself allocates nothing
// once its blocks are warm. A thread keeps, with those it has in use, at most as many blocks of a
// class as it ever had in use at once; the rest, and a thread's kept blocks when it ends, go to a
// store any thread takes from. New blocks are carved from chunks the size of a huge page, those
// of one class side by side (the store and the chunks last as long as the program), except under
// the address sanitizer, where every block is a heap block of its own. Larger blocks go straight
// to the heap.
namespace BlockRecycler {

// The largest block kept for reuse; larger ones come from and go to the heap.
inline constexpr std::size_t LargestKeptBlock = 1024;

// GCC names the address sanitizer with a macro, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define PELLMAR_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLMAR_ADDRESS_SANITIZER 1
#endif
#endif

// Whether new blocks are carved from huge-page chunks rather than taken from the heap.
#if defined(PELLMAR_ADDRESS_SANITIZER)
inline constexpr bool CarvesBlocks = false;
#else
inline constexpr bool CarvesBlocks = true;
#endif

// A block of at least `size` bytes, aligned for any ordinary type. Throws std::bad_alloc.
void* Allocate(std::size_t size);
// Takes back a block from Allocate(size), with the same size, on any thread.
void Deallocate(void* block, std::size_t size) noexcept;
// The blocks this thread keeps for reuse.
std::size_t KeptBlocks() noexcept;
// Blocks handed out so far, by any thread, that were neither kept by the thread nor made by the
// heap (which counts its own): with the heap's allocations, everything a program allocated.
std::size_t FreshBlocks() noexcept;

}  // namespace BlockRecycler

// A standard allocator over BlockRecycler, for std::allocate_shared and the containers.
template <class T>
class RecyclingAllocator {
public:
    using value_type = T;

    RecyclingAllocator() noexcept = default;
    template <class U>
    RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "Recycled blocks have the default alignment.");
        if (count > std::numeric_limits<std::size_t>::max() / ElementSize()) throw std::bad_array_new_length();
        return static_cast<T*>(BlockRecycler::Allocate(count * ElementSize()));
    }
    void deallocate(T* block, std::size_t count) noexcept { BlockRecycler::Deallocate(block, count * ElementSize()); }

    template <class U>
    bool operator==(const RecyclingAllocator<U>&) const noexcept {
        return true;
    }

private:
    static constexpr std::size_t ElementSize() noexcept {
        return sizeof(T);  // NOLINT(bugprone-sizeof-expression): T may be a pointer, and is the element
    }
};

// std::make_shared with the object and its count in one recycled block.
template <class T, class... Args>
std::shared_ptr<T> MakeRecycled(Args&&... args) {
    return std::allocate_shared<T>(RecyclingAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace Engine
