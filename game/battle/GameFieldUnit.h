#pragma once

#include <concepts>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/Exception.h"
#include "engine/tasks/Task.h"
#include "game/battle/IUnitViewModel.h"

namespace Orvelt::MVVM {
class IViewLogic;
}

namespace Pellmar::GamePlay {

class UnitViewLogic;

// One unit on the field: its combat model and its view, paired for the unit's life on the field
// (GameField::Unit). Shared: the field, the battle's flows and pictures that outlive the unit's
// removal hold it. After DeInitialize the view's layout is back in the pool and the unit is not
// used again.
class GameFieldUnit {
public:
    // `viewLogic` drives the unit's picture; ViewLogic holds it when it is a UnitViewLogic (any
    // other view, as in tests, leaves ViewLogic null). Throws Engine::Exception for a null model.
    template <class TViewLogic>
        requires std::convertible_to<TViewLogic*, Orvelt::MVVM::IViewLogic*>
    GameFieldUnit(std::shared_ptr<IUnitViewModel> viewModel, std::shared_ptr<TViewLogic> viewLogic)
        : ViewModel(RequireModel(std::move(viewModel))), ViewLogic(AsUnitViewLogic(viewLogic)), _view(viewLogic) {}

    GameFieldUnit(const GameFieldUnit&) = delete;
    GameFieldUnit& operator=(const GameFieldUnit&) = delete;

    const std::shared_ptr<IUnitViewModel> ViewModel;
    const std::shared_ptr<UnitViewLogic> ViewLogic;

    // Initialises the view, then starts the model's loops; completes once the view is ready,
    // without waiting for anything of the model.
    Engine::Task<> Initialize();
    // De-initialises the view (its handlers leave the model, its layout goes back to the pool),
    // then the model. The model is stopped even when the view's de-initialisation fails; that
    // failure is rethrown afterwards.
    void DeInitialize();

private:
    static std::shared_ptr<IUnitViewModel> RequireModel(std::shared_ptr<IUnitViewModel> viewModel) {
        if (!viewModel) throw Engine::Exception("A field unit needs a view model.");
        return viewModel;
    }

    template <class TViewLogic>
    static std::shared_ptr<UnitViewLogic> AsUnitViewLogic(const std::shared_ptr<TViewLogic>& viewLogic) {
        if constexpr (std::is_convertible_v<TViewLogic*, UnitViewLogic*>) {
            return viewLogic;
        } else {
            return nullptr;
        }
    }

    std::shared_ptr<Orvelt::MVVM::IViewLogic> _view;
};

}  // namespace Pellmar::GamePlay
