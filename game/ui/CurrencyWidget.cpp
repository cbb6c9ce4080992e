/*
 * Writes the currency amount into the counter's label whenever the subscribed amount changes.
 */
#include "game/ui/CurrencyWidget.h"

#include "game/ui/NumberText.h"
#include "game/ui/RequireViewModel.h"

namespace Pellmar::UI {

void CurrencyWidget::InitializeInternal() {
    const ICurrencyViewModel& viewModel = RequireViewModel(ViewModel(), "The currency counter");
    // Handed to Disposables() because the callback captures this widget and must not outlast it.
    Disposables().push_back(
        viewModel.Amount().Subscribe([this](const Engine::Decimal& amount) { OnCurrencyAmountUpdated(amount); }));
}

void CurrencyWidget::OnCurrencyAmountUpdated(const Engine::Decimal& amount) {
    Layout().AmountText->SetText(FormatText("{0}", ToText(amount)));
}

}  // namespace Pellmar::UI
