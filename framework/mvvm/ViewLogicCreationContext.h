#pragma once

#include <memory>

#include "engine/scene/ObjectRef.h"
#include "framework/mvvm/IViewModel.h"
#include "framework/mvvm/Layout.h"

namespace Orvelt::MVVM {

class ILayoutFactory;
class IViewLogicFactory;

// What a view logic is built from: its layout, its view model, the factory that made it and the
// factory its layout goes back to. Immutable.
class ViewLogicCreationContext {
public:
    ViewLogicCreationContext(Engine::ObjectRef<Orvelt::MVVM::Layout> layout, std::shared_ptr<IViewModel> viewModel,
                             std::shared_ptr<IViewLogicFactory> viewLogicFactory,
                             std::shared_ptr<ILayoutFactory> layoutFactory)
        : _layout(std::move(layout)),
          _viewModel(std::move(viewModel)),
          _viewLogicFactory(std::move(viewLogicFactory)),
          _layoutFactory(std::move(layoutFactory)) {}

    const Engine::ObjectRef<Orvelt::MVVM::Layout>& Layout() const { return _layout; }
    const std::shared_ptr<IViewModel>& ViewModel() const { return _viewModel; }
    const std::shared_ptr<IViewLogicFactory>& ViewLogicFactory() const { return _viewLogicFactory; }
    const std::shared_ptr<ILayoutFactory>& LayoutFactory() const { return _layoutFactory; }

private:
    Engine::ObjectRef<Orvelt::MVVM::Layout> _layout;
    std::shared_ptr<IViewModel> _viewModel;
    std::shared_ptr<IViewLogicFactory> _viewLogicFactory;
    std::shared_ptr<ILayoutFactory> _layoutFactory;
};

}  // namespace Orvelt::MVVM
