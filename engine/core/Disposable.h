#pragma once

#include <functional>
#include <utility>

namespace Engine {

// Something that undoes or releases what it stands for when disposed (a subscription, a
// listener). What a second Dispose() does is up to the implementation.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

// Runs its action on the first Dispose(); later calls do nothing. Destroying it without
// disposing runs nothing. An empty action is allowed and does nothing.
class ActionDisposable final : public IDisposable {
public:
    explicit ActionDisposable(std::function<void()> action) : _action(std::move(action)) {}

    void Dispose() override {
        if (_disposed) return;
        _disposed = true;
        // Moved out first so the action may destroy this object.
        auto action = std::move(_action);
        if (action) action();
    }

    bool IsDisposed() const { return _disposed; }

private:
    std::function<void()> _action;
    bool _disposed = false;
};

}  // namespace Engine
