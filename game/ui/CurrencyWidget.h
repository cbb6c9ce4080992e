#pragma once

#include "framework/ui/UIWidgetKinds.h"
#include "game/ui/ICurrencyViewModel.h"
#include "game/ui/ScreenLayouts.h"

namespace Pellmar::UI {

// The soft-currency counter: shows the amount at its own scale, changing with every change.
class CurrencyWidget final : public Orvelt::UISystem::UIEmbeddedWidget<CurrencyLayout, ICurrencyViewModel> {
protected:
    void InitializeInternal() override;

private:
    void OnCurrencyAmountUpdated(const Engine::Decimal& amount);
};

}  // namespace Pellmar::UI
