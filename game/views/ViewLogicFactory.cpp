/*
 * Creates a view logic in three steps: make it, let the caller adopt it, then construct it with
 * its context. A failure in any step leaves as one exception type that names the types involved
 * and carries the original error.
 */
#include "game/views/ViewLogicFactory.h"

#include "framework/mvvm/MvvmExceptions.h"

namespace Pellmar::MVVM {

ViewLogicFactory::ViewLogicFactory(std::shared_ptr<Orvelt::MVVM::ILayoutFactory> layoutFactory)
    : _layoutFactory(std::move(layoutFactory)) {}

void ViewLogicFactory::CreateViewLogic(
    const Orvelt::MVVM::ViewLogicType& viewLogicType, std::shared_ptr<Orvelt::MVVM::IViewModel> viewModel,
    Engine::ObjectRef<Orvelt::MVVM::Layout> layout,
    const std::function<Orvelt::MVVM::IViewLogic&(const std::shared_ptr<Orvelt::MVVM::IViewLogic>&)>& adopt) {
    try {
        std::shared_ptr<Orvelt::MVVM::IViewLogic> made = viewLogicType.Make();
        // Adoption comes before Construct, so the caller has already received the object if
        // Construct throws.
        Orvelt::MVVM::IViewLogic& viewLogic = adopt(made);
        // weak_from_this().lock() yields null when no shared_ptr owns the factory, where
        // shared_from_this() would throw.
        const Orvelt::MVVM::ViewLogicCreationContext context(layout, viewModel, weak_from_this().lock(),
                                                             _layoutFactory);
        viewLogic.Construct(context);
    } catch (...) {
        // The layout or view model may be missing, so each is tested before typeid dereferences
        // it; typeid then names the concrete class, not the interface.
        const Orvelt::MVVM::Layout* found = layout.TryGet();
        throw Orvelt::MVVM::IncompatibleParametersException(
            viewLogicType.FullName, found ? Orvelt::MVVM::FullTypeName(typeid(*found)) : "null",
            viewModel ? Orvelt::MVVM::FullTypeName(typeid(*viewModel)) : "null", std::current_exception());
    }
}

}  // namespace Pellmar::MVVM
