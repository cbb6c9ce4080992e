#pragma once

#include "framework/ui/UIWidgetKinds.h"
#include "game/ui/IStatItemViewModel.h"
#include "game/ui/ScreenLayouts.h"

namespace Pellmar::UI {

// One row of the stat upgrade list: icon, description, level, value, price and the upgrade
// button, which can be pressed only while the wallet covers the price.
class StatItemWidget final : public Orvelt::UISystem::UIEmbeddedWidget<StatItemLayout, IStatItemViewModel> {
protected:
    void InitializeInternal() override;
    void DeInitializeInternal() override;

private:
    void OnLevelChanged(int level);
    void OnValueChanged(float value);
    void OnUpgradeAvailabilityChanged(bool available);
    void OnUpgradePriceChanged(const Engine::Decimal& price);
    void OnUpgradeClicked();
};

}  // namespace Pellmar::UI
