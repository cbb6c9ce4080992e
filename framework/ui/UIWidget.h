#pragma once

#include <concepts>
#include <memory>

#include "framework/mvvm/CastErrors.h"
#include "framework/mvvm/IViewModel.h"
#include "framework/ui/UIBehaviourOptions.h"
#include "framework/ui/UIExceptions.h"
#include "framework/ui/UILayout.h"
#include "framework/ui/UIWidgetBase.h"

namespace Orvelt::UISystem {

// The typed face of a widget: one TLayout bound to one TViewModel under TOptions. The behaviour
// is UIWidgetBase's; this layer checks the types at construction and hands them out typed.
// Game widgets derive from one of the kinds (UIScreen, UIDialogue, UIEmbeddedWidget, UITooltip).
//
// Layout(), ViewModel() and Options() here are for the widget's own (non-const) members.
template <class TLayout, class TViewModel, class TOptions>
    requires std::derived_from<TLayout, UILayout> && std::derived_from<TViewModel, Orvelt::MVVM::IViewModel> &&
             std::derived_from<TOptions, UIBehaviourOptions>
class UIWidget : public UIWidgetBase {
protected:
    UIWidget() = default;

    // The layout; throws when there is none or it has been destroyed.
    TLayout& Layout() {
        if (_typedLayout.IsEmpty()) throw Orvelt::MVVM::NullReferenceException("The widget has no layout.");
        return _typedLayout.Get();
    }
    // The view model (null when opened without one); the opener owns it.
    const std::shared_ptr<TViewModel>& ViewModel() { return _typedViewModel; }
    const std::shared_ptr<TOptions>& Options() { return _typedOptions; }

private:
    void AcceptViewModel(const std::shared_ptr<Orvelt::MVVM::IViewModel>& viewModel) final {
        if (!viewModel) {
            _typedViewModel.reset();
            return;
        }
        auto typed = std::dynamic_pointer_cast<TViewModel>(viewModel);
        if (!typed)
            throw Orvelt::MVVM::InvalidCastException("Can't use a view model of type " +
                                                     Orvelt::MVVM::FullTypeName(typeid(*viewModel)) + " as " +
                                                     Orvelt::MVVM::FullTypeName(typeid(TViewModel)) + ".");
        _typedViewModel = std::move(typed);
    }
    void AcceptLayout(const Engine::ObjectRef<UILayout>& layout) final {
        UILayout* found = layout.TryGet();
        if (found == nullptr) {
            _typedLayout.Reset();
            return;
        }
        auto* typed = dynamic_cast<TLayout*>(found);
        if (typed == nullptr)
            throw Orvelt::MVVM::InvalidCastException("Can't use a layout of type " +
                                                     Orvelt::MVVM::FullTypeName(typeid(*found)) + " as " +
                                                     Orvelt::MVVM::FullTypeName(typeid(TLayout)) + ".");
        _typedLayout = Engine::ObjectRef<TLayout>(typed);
    }
    void AcceptOptions(const std::shared_ptr<UIBehaviourOptions>& options) final {
        if (!options) throw Orvelt::MVVM::NullReferenceException("The widget was given no options.");
        auto typed = std::dynamic_pointer_cast<TOptions>(options);
        if (!typed) throw IncorrectOptionsType(typeid(*options), typeid(TOptions));
        _typedOptions = std::move(typed);
    }

    std::shared_ptr<TViewModel> _typedViewModel;
    Engine::ObjectRef<TLayout> _typedLayout;
    std::shared_ptr<TOptions> _typedOptions;
};

}  // namespace Orvelt::UISystem
