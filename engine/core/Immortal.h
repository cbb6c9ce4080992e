#pragma once

#include <utility>

namespace Engine {

// A T made in place that is never destroyed: for a static that other statics may still reach
// while the program's statics are torn down. Nothing is allocated, so nothing leaks either: the
// T's own memory stays reachable from the Immortal.
template <class T>
class Immortal {
public:
    template <class... Args>
    explicit Immortal(Args&&... args) : _value(std::forward<Args>(args)...) {}
    Immortal(const Immortal&) = delete;
    Immortal& operator=(const Immortal&) = delete;
    // Leaves the T as it is: a union member is destroyed only by its union's destructor.
    ~Immortal() {}

    T& operator*() noexcept { return _value; }
    T* operator->() noexcept { return &_value; }

private:
    union {
        T _value;
    };
};

}  // namespace Engine
