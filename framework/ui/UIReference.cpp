/*
 * Resolves a handle to its widget through a weak pointer kept in a shared identity object. State
 * queries go through Widget, so a widget that is gone gives no state and counts as not opened.
 */
#include "framework/ui/UIReference.h"

#include "framework/ui/IUIWidget.h"

namespace Orvelt::UISystem {

// Makes a separate Target each time, so two references built from one widget differ; only copies
// are equal.
UIReference::UIReference(const std::shared_ptr<IUIWidget>& widget)
    : _identity(std::make_shared<const Target>(Target{widget})) {}

std::shared_ptr<IUIWidget> UIReference::Widget() const { return _identity ? _identity->Widget.lock() : nullptr; }

std::optional<UIWidgetState> UIReference::WidgetState() const {
    // The local shared pointer keeps the widget alive while its state is read.
    const std::shared_ptr<IUIWidget> widget = Widget();
    if (!widget) return std::nullopt;
    return widget->State();
}

bool UIReference::IsOpened() const {
    const std::optional<UIWidgetState> state = WidgetState();
    return state.has_value() && *state != UIWidgetState::Creating;
}

const char* ToString(UIWidgetState state) {
    switch (state) {
        case UIWidgetState::Creating: return "Creating";
        case UIWidgetState::Created: return "Created";
        case UIWidgetState::Opening: return "Opening";
        case UIWidgetState::Open: return "Open";
        case UIWidgetState::Closing: return "Closing";
        case UIWidgetState::Closed: return "Closed";
        case UIWidgetState::Showing: return "Showing";
        case UIWidgetState::Hiding: return "Hiding";
        case UIWidgetState::Hidden: return "Hidden";
    }
    return "Unknown";
}

}  // namespace Orvelt::UISystem
