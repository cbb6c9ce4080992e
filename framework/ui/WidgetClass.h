#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>

namespace Orvelt::UISystem {

class IUIWidget;

// A widget class chosen at run time: its C++ type, how to make one (by its parameterless
// constructor) and how to tell whether a widget is one. Make it with WidgetClass::Of<T>().
class WidgetClass {
public:
    template <class T>
        requires std::derived_from<T, IUIWidget>
    static WidgetClass Of() {
        WidgetClass made;
        made._type = &typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            made._create = [] { return std::shared_ptr<IUIWidget>(std::make_shared<T>()); };
        }
        made._isInstance = [](const IUIWidget& widget) { return dynamic_cast<const T*>(&widget) != nullptr; };
        return made;
    }

    const std::type_info& Type() const { return *_type; }
    // False for abstract classes and classes without a parameterless constructor.
    bool CanCreate() const { return static_cast<bool>(_create); }
    // A new widget of this class; null when the class can't be made.
    std::shared_ptr<IUIWidget> Create() const { return _create ? _create() : nullptr; }
    // True when `widget` is of this class or derived from it.
    bool IsInstance(const IUIWidget& widget) const { return _isInstance(widget); }

    bool operator==(const WidgetClass& other) const { return *_type == *other._type; }

private:
    WidgetClass() = default;

    const std::type_info* _type = nullptr;
    std::function<std::shared_ptr<IUIWidget>()> _create;
    std::function<bool(const IUIWidget&)> _isInstance;
};

}  // namespace Orvelt::UISystem
