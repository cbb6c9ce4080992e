#pragma once

#include <memory>

#include "framework/mvvm/ILayoutFactory.h"
#include "framework/mvvm/IViewLogicFactory.h"

namespace Pellmar::MVVM {

// Makes a new view logic for every view: builds it by its parameterless constructor and
// constructs it over the layout, the view model, itself and the layout factory it was given.
// Any failure comes out as Orvelt::MVVM::IncompatibleParametersException naming the view logic
// type and the run-time types of the layout and view model ("null" when missing); the layout
// then stays with the caller. Hold it in a shared_ptr so view logics can refer back to it.
class ViewLogicFactory : public Orvelt::MVVM::IViewLogicFactory, public std::enable_shared_from_this<ViewLogicFactory> {
public:
    explicit ViewLogicFactory(std::shared_ptr<Orvelt::MVVM::ILayoutFactory> layoutFactory);

protected:
    void CreateViewLogic(
        const Orvelt::MVVM::ViewLogicType& viewLogicType, std::shared_ptr<Orvelt::MVVM::IViewModel> viewModel,
        Engine::ObjectRef<Orvelt::MVVM::Layout> layout,
        const std::function<Orvelt::MVVM::IViewLogic&(const std::shared_ptr<Orvelt::MVVM::IViewLogic>&)>& adopt)
        override;

private:
    const std::shared_ptr<Orvelt::MVVM::ILayoutFactory> _layoutFactory;
};

}  // namespace Pellmar::MVVM
