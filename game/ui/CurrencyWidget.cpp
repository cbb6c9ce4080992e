#include "game/ui/CurrencyWidget.h"

#include "game/ui/NumberText.h"

namespace Pellmar::UI {

void CurrencyWidget::InitializeInternal() {
    Disposables().push_back(ViewModel()->Amount().Subscribe([this](const Engine::Decimal& amount) { OnCurrencyAmountUpdated(amount); }));
}

void CurrencyWidget::OnCurrencyAmountUpdated(const Engine::Decimal& amount) {
    Layout().AmountText->SetText(FormatText("{0}", ToText(amount)));
}

}  // namespace Pellmar::UI
