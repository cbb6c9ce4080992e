#pragma once

#include <cstddef>
#include <string>

#include "engine/core/LocalShared.h"
#include "engine/core/RecyclingAllocator.h"

namespace Engine {

class Object;

namespace Detail {
// Shared between an object and every handle to it; the object clears Target when it dies,
// so a handle can tell a dead object from a live one without touching freed memory.
struct ObjectLife {
    Object* Target = nullptr;
    std::string Description;  // what the object was, for the message when a dead one is used
};
}  // namespace Detail

// The base of everything that lives in the scene graph (scene objects and components).
// Not copyable or movable: its address is its identity, and handles (ObjectRef) refer to it.
class Object {
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // "component Pellmar::Battle on 'Battle'" and the like, for messages.
    virtual std::string Describe() const = 0;

    const LocalShared<Detail::ObjectLife>& Life() const noexcept { return _life; }

    // Scene objects and components come and go with every unit, bullet and picture, so they
    // live in recycled blocks (engine/core/RecyclingAllocator.h).
    static void* operator new(std::size_t size) { return BlockRecycler::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { BlockRecycler::Deallocate(block, size); }
    // Over-aligned kinds are not recycled.
    static void* operator new(std::size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    // The unsized form: clang declares the sized aligned one only with -fsized-deallocation.
    static void operator delete(void* block, std::align_val_t alignment) noexcept {
        ::operator delete(block, alignment);
    }

protected:
    Object();
    // Derived destructors call this first, while they can still describe themselves.
    void MarkDead() noexcept;

private:
    // Counted without atomics: objects and their handles belong to the frame thread.
    LocalShared<Detail::ObjectLife> _life;
};

}  // namespace Engine
