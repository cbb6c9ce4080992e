#pragma once

#include <cstddef>

namespace Engine::detail {

// Memory for the coroutine frames of tasks, so that starting a flow on a warm thread calls no
// allocator. Frames up to MaxPooledFrameSize are rounded up to a size class (FrameSizeStep
// steps) and recycled through per-thread free lists: a frame goes back to the list of the thread
// that frees it, a list never holds more blocks than its thread had live at its peak, and a
// thread's lists are released when it ends. Bigger frames, and every frame in the sanitizer
// build (so a use after free of a frame is still caught), use the global allocator.
// Steps as fine as the alignment: coarser ones made a small frame a third bigger, which a pass
// over 100,000 waiting flows pays for in cache misses.
inline constexpr std::size_t FrameSizeStep = 16;
inline constexpr std::size_t MaxPooledFrameSize = 1024;

// A block of at least `size` bytes aligned to __STDCPP_DEFAULT_NEW_ALIGNMENT__. Throws
// std::bad_alloc.
void* AllocateFrame(std::size_t size);

// Takes back a block of AllocateFrame, on any thread; `size` is the size it was asked for.
void FreeFrame(void* block, std::size_t size) noexcept;

}  // namespace Engine::detail
