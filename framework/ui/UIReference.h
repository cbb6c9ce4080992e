#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "framework/ui/UIWidgetState.h"

namespace Orvelt::UISystem {

class IUIWidget;

// The handle by which callers name a widget. It never keeps the widget alive: once nothing
// owns the widget any more (the UI service drops it when its tree's close flow ends), it reads
// as gone. Copies share one identity; references are compared and hashed by that identity,
// never by the widget. A default-made reference is none (no widget, no identity).
class UIReference {
public:
    UIReference() = default;
    // A new identity for `widget`.
    explicit UIReference(const std::shared_ptr<IUIWidget>& widget);

    // The widget while it still exists, else null. For the UI framework's own use.
    std::shared_ptr<IUIWidget> Widget() const;
    // The widget's state while it exists; none once it is gone.
    std::optional<UIWidgetState> WidgetState() const;
    // True while the widget exists and is in any state but Creating (so also Closed and Hidden).
    bool IsOpened() const;

    // True for a default-made reference.
    bool IsNone() const noexcept { return !_identity; }
    explicit operator bool() const noexcept { return !IsNone(); }

    bool operator==(const UIReference& other) const noexcept { return _identity == other._identity; }
    const void* Identity() const noexcept { return _identity.get(); }

private:
    struct Target {
        std::weak_ptr<IUIWidget> Widget;
    };
    std::shared_ptr<const Target> _identity;
};

}  // namespace Orvelt::UISystem

template <>
struct std::hash<Orvelt::UISystem::UIReference> {
    std::size_t operator()(const Orvelt::UISystem::UIReference& reference) const noexcept {
        return std::hash<const void*>()(reference.Identity());
    }
};
