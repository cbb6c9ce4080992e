#pragma once

#include <functional>
#include <memory>

#include "engine/core/Disposable.h"

namespace Engine {

// A read-only view of an observable value.
template <class T>
class IReadOnlyReactiveProperty {
public:
    using Handler = std::function<void(const T&)>;

    virtual ~IReadOnlyReactiveProperty() = default;

    // The current value; the reference is valid until the value next changes.
    virtual const T& Value() const = 0;

    // Calls `handler` with the current value at once, then synchronously with every new value.
    // The subscription ends when the returned handle is disposed or destroyed; keep the handle
    // for as long as the handler should run. It may outlive the property.
    [[nodiscard]] virtual std::unique_ptr<IDisposable> Subscribe(Handler handler) const = 0;
};

}  // namespace Engine
