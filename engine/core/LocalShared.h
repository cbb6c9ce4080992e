#pragma once

#include <cstddef>
#include <new>
#include <utility>

#include "engine/core/RecyclingAllocator.h"

namespace Engine {

// Shared ownership of one T, counted without atomics: for what belongs to one thread, the frame
// thread's object lives and handler lists, which every hit copies a few of. Copies on two
// threads at once are a data race. The T and its count share one recycled block. An empty
// one (default, moved from or reset) owns nothing: Get() gives null, and `->` and `*` must not
// be used on it.
template <class T>
class LocalShared {
public:
    LocalShared() noexcept = default;

    // A new T made from `args`. Throws what T's constructor or the allocation throws.
    template <class... Args>
    static LocalShared Make(Args&&... args) {
        void* memory = BlockRecycler::Allocate(sizeof(Block));
        try {
            return LocalShared(new (memory) Block{T(std::forward<Args>(args)...), 1});
        } catch (...) {
            BlockRecycler::Deallocate(memory, sizeof(Block));
            throw;
        }
    }

    LocalShared(const LocalShared& other) noexcept : _block(other._block) {
        if (_block != nullptr) ++_block->Holds;
    }
    LocalShared(LocalShared&& other) noexcept : _block(std::exchange(other._block, nullptr)) {}
    LocalShared& operator=(LocalShared other) noexcept {
        std::swap(_block, other._block);
        return *this;
    }
    ~LocalShared() { Release(); }

    T* Get() const noexcept { return _block == nullptr ? nullptr : &_block->Value; }
    T* operator->() const noexcept { return &_block->Value; }
    T& operator*() const noexcept { return _block->Value; }
    explicit operator bool() const noexcept { return _block != nullptr; }
    // Owners of this T, this one included; 0 when empty.
    std::size_t UseCount() const noexcept { return _block == nullptr ? 0 : _block->Holds; }

    void Reset() noexcept { LocalShared().swap(*this); }
    void swap(LocalShared& other) noexcept { std::swap(_block, other._block); }

private:
    struct Block {
        T Value;
        std::size_t Holds;
    };

    explicit LocalShared(Block* block) noexcept : _block(block) {}

    void Release() noexcept {
        if (_block == nullptr || --_block->Holds != 0) return;
        _block->~Block();
        BlockRecycler::Deallocate(_block, sizeof(Block));
    }

    Block* _block = nullptr;
};

}  // namespace Engine
