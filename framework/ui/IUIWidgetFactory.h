#pragma once

#include <memory>

#include "engine/scene/ObjectRef.h"
#include "framework/mvvm/IViewModel.h"
#include "framework/mvvm/Layout.h"
#include "framework/ui/WidgetClass.h"

namespace Orvelt::UISystem {

// Makes a widget of a class chosen at run time over a view model and a layout. Declared for
// widget factories to come; nothing implements it yet.
class IUIWidgetFactory {
public:
    virtual ~IUIWidgetFactory() = default;

    template <class TWidget>
    std::shared_ptr<TWidget> Create(const WidgetClass& viewLogicType,
                                    std::shared_ptr<Orvelt::MVVM::IViewModel> viewModel,
                                    Engine::ObjectRef<Orvelt::MVVM::Layout> layout) {
        return std::dynamic_pointer_cast<TWidget>(CreateWidget(viewLogicType, std::move(viewModel), std::move(layout)));
    }

protected:
    virtual std::shared_ptr<IUIWidget> CreateWidget(const WidgetClass& viewLogicType,
                                                    std::shared_ptr<Orvelt::MVVM::IViewModel> viewModel,
                                                    Engine::ObjectRef<Orvelt::MVVM::Layout> layout) = 0;
};

}  // namespace Orvelt::UISystem
