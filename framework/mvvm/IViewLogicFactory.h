#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/Exception.h"
#include "engine/core/RecyclingAllocator.h"
#include "engine/types/TypeRegistry.h"
#include "framework/mvvm/CastErrors.h"
#include "framework/mvvm/IViewLogic.h"

namespace Orvelt::MVVM {

// A view logic class as the factory sees it: its full name and its parameterless constructor
// (which throws for classes that are abstract or have none).
struct ViewLogicType {
    std::string FullName;
    std::function<std::shared_ptr<IViewLogic>()> Make;

    template <class T>
    static ViewLogicType Of() {
        ViewLogicType type;
        type.FullName = FullTypeName(typeid(T));
        if constexpr (std::is_abstract_v<T> || !std::is_default_constructible_v<T> ||
                      !std::is_convertible_v<T*, IViewLogic*>) {
            type.Make = [name = type.FullName]() -> std::shared_ptr<IViewLogic> {
                throw Engine::Exception("Can't create an instance of " + name +
                                        ": it is abstract, has no parameterless constructor or is no view logic.");
            };
        } else {
            // A view logic lives for one life of its view: its block is recycled.
            type.Make = [] { return std::shared_ptr<IViewLogic>(Engine::MakeRecycled<T>()); };
        }
        return type;
    }

    // A class known only at run time, made through the type registry (where IViewLogic must be
    // registered as an interface). Both must outlive the returned value.
    static ViewLogicType From(const Engine::TypeRegistry& registry, const Engine::TypeInfo& info) {
        ViewLogicType type;
        type.FullName = info.FullName();
        type.Make = [&registry, &info] { return std::shared_ptr<IViewLogic>(registry.Create<IViewLogic>(info)); };
        return type;
    }
};

// Makes view logics over a layout and a view model. The caller places and initialises them.
class IViewLogicFactory {
public:
    virtual ~IViewLogicFactory() = default;

    // A new `viewLogicType` constructed over the layout and view model, as a TViewLogic.
    template <class TViewLogic>
    std::shared_ptr<TViewLogic> Create(const ViewLogicType& viewLogicType, std::shared_ptr<IViewModel> viewModel,
                                       Engine::ObjectRef<Orvelt::MVVM::Layout> layout) {
        std::shared_ptr<TViewLogic> result;
        CreateViewLogic(viewLogicType, std::move(viewModel), std::move(layout),
                        [&](const std::shared_ptr<IViewLogic>& made) -> IViewLogic& {
                            result = std::dynamic_pointer_cast<TViewLogic>(made);
                            if (!result)
                                throw InvalidCastException("Can't use " + viewLogicType.FullName + " as " +
                                                           FullTypeName(typeid(TViewLogic)) + ".");
                            return *result;
                        });
        return result;
    }

    // The same with TViewLogic itself as the type.
    template <class TViewLogic>
    std::shared_ptr<TViewLogic> Create(std::shared_ptr<IViewModel> viewModel,
                                       Engine::ObjectRef<Orvelt::MVVM::Layout> layout) {
        // Described once: every new unit makes its view logic here.
        static const ViewLogicType type = ViewLogicType::Of<TViewLogic>();
        return Create<TViewLogic>(type, std::move(viewModel), std::move(layout));
    }

protected:
    // Makes the view logic, hands it to `adopt` (which checks its kind) and constructs it.
    virtual void CreateViewLogic(const ViewLogicType& viewLogicType, std::shared_ptr<IViewModel> viewModel,
                                 Engine::ObjectRef<Orvelt::MVVM::Layout> layout,
                                 const std::function<IViewLogic&(const std::shared_ptr<IViewLogic>&)>& adopt) = 0;
};

}  // namespace Orvelt::MVVM
