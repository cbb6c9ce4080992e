#pragma once

#include <utility>
#include <vector>

namespace Engine {

// A vector borrowed for one call from a per-thread list of spare ones and given back empty but
// with its room: paths that run often and may run inside themselves (SetActive called from an
// OnEnable) reuse their working lists instead of allocating them on every call.
template <class T>
class ScratchVector {
public:
    ScratchVector() {
        std::vector<std::vector<T>>& spares = Spares();
        if (!spares.empty()) {
            _items = std::move(spares.back());
            spares.pop_back();
        }
    }
    ~ScratchVector() {
        _items.clear();
        try {
            Spares().push_back(std::move(_items));
        } catch (...) {
            // Out of memory: the room is simply freed.
        }
    }
    ScratchVector(const ScratchVector&) = delete;
    ScratchVector& operator=(const ScratchVector&) = delete;

    std::vector<T>& operator*() { return _items; }
    std::vector<T>* operator->() { return &_items; }
    const std::vector<T>& operator*() const { return _items; }
    const std::vector<T>* operator->() const { return &_items; }

private:
    static std::vector<std::vector<T>>& Spares() {
        thread_local std::vector<std::vector<T>> spares;
        return spares;
    }

    std::vector<T> _items;
};

}  // namespace Engine
