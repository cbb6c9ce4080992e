#pragma once

#include <functional>
#include <utility>

namespace Engine {

// Receives progress values of a long operation (for example a fraction from 0 to 1).
template <class T>
class IProgress {
public:
    virtual ~IProgress() = default;
    virtual void Report(const T& value) = 0;
};

// A progress receiver that hands each value to a callback, synchronously, inside Report.
template <class T>
class Progress final : public IProgress<T> {
public:
    explicit Progress(std::function<void(const T&)> handler) : _handler(std::move(handler)) {}

    void Report(const T& value) override {
        if (_handler) _handler(value);
    }

private:
    std::function<void(const T&)> _handler;
};

}  // namespace Engine
