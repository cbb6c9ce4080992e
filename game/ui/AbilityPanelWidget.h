#pragma once

#include <memory>
#include <vector>

#include "framework/ui/UIWidgetKinds.h"
#include "game/ui/IAbilityPanelViewModel.h"
#include "game/ui/ScreenLayouts.h"

namespace Pellmar::UI {

// The ability slot bar: one slot widget for each slot of the player whose layout it has.
class AbilityPanelWidget final : public Orvelt::UISystem::UIEmbeddedWidget<AbilityPanelLayout, IAbilityPanelViewModel> {
protected:
    void InitializeInternal() override;
    void AssembleChildWidgets() override;

private:
    void OnAutoButtonClicked();

    // Every slot's view model, those without a layout too: the bar owns them.
    std::vector<std::shared_ptr<IAbilitySlotViewModel>> _slotViewModels;
};

}  // namespace Pellmar::UI
