#pragma once

#include <memory>
#include <vector>

#include "framework/mvvm/IViewModel.h"
#include "game/ui/IAbilitySlotViewModel.h"

namespace Pellmar::UI {

// The ability slot bar.
class IAbilityPanelViewModel : public Orvelt::MVVM::IViewModel {
public:
    // A new view model for each slot of the player's abilities, in the container's order, on
    // every call: the caller owns what it gets.
    virtual std::vector<std::shared_ptr<IAbilitySlotViewModel>> AbilitySlotViewModels() const = 0;
    // The "auto" button: does nothing.
    virtual void OnAutoButtonClicked() = 0;
};

}  // namespace Pellmar::UI
