/*
 * Connects a stat's view model to the labels, icon and button of its row. Initialization sets the
 * icon and description once, then subscribes to level, value, availability and price, each of
 * which updates its own part of the layout. Clicks travel the other way, to the view model's
 * Upgrade. The subscriptions are kept in Disposables, while the click handler is removed by hand
 * on deinitialization.
 */
#include "game/ui/StatItemWidget.h"

#include "game/ui/NumberText.h"
#include "game/ui/RequireViewModel.h"

namespace Pellmar::UI {

namespace {
constexpr std::string_view LevelFormat = "LV {0}";
constexpr std::string_view ValueFormat = "{0}";
// The tag shows the label's sprite 0 before the amount: a price text of "15" gives "enhance", a
// line break, the coin and 15.
constexpr std::string_view PriceFormat = "enhance\n<sprite=0>{0}";
}  // namespace

void StatItemWidget::InitializeInternal() {
    // Comes first because everything below dereferences the view model; the returned reference is
    // not needed.
    RequireViewModel(ViewModel(), "A stat row");
    StatItemLayout& layout = Layout();
    const StatItemViewsData::StatItemViewData* row =
        layout.ViewsData ? layout.ViewsData->Find(ViewModel()->StatType()) : nullptr;
    // With no table or no matching row, icon and description are cleared, so nothing set earlier
    // stays visible.
    layout.Icon->SetSprite(row != nullptr ? row->Icon : std::string());
    layout.Description->SetText(row != nullptr ? row->Description : std::string());
    const auto& viewModel = ViewModel();
    // The lambdas capture this, so the subscriptions must not outlive the widget; their handles
    // are stored for that reason.
    Disposables().push_back(viewModel->Level().Subscribe([this](const int& level) { OnLevelChanged(level); }));
    Disposables().push_back(viewModel->Value().Subscribe([this](const float& value) { OnValueChanged(value); }));
    Disposables().push_back(viewModel->IsUpgradeAvailable().Subscribe(
        [this](const bool& available) { OnUpgradeAvailabilityChanged(available); }));
    Disposables().push_back(
        viewModel->UpgradePrice().Subscribe([this](const Engine::Decimal& price) { OnUpgradePriceChanged(price); }));
    layout.UpgradeButton->OnClick().Add(this, &StatItemWidget::OnUpgradeClicked);
}

void StatItemWidget::DeInitializeInternal() {
    // The button may already be destroyed by now, and then there is no handler left to remove.
    if (Engine::UI::Button* button = Layout().UpgradeButton.TryGet())
        button->OnClick().Remove(this, &StatItemWidget::OnUpgradeClicked);
}

void StatItemWidget::OnLevelChanged(int level) { Layout().Level->SetText(FormatText(LevelFormat, ToText(level))); }

void StatItemWidget::OnValueChanged(float value) { Layout().Value->SetText(FormatText(ValueFormat, ToText(value))); }

void StatItemWidget::OnUpgradeAvailabilityChanged(bool available) {
    Layout().UpgradeButton->SetInteractable(available);
}

void StatItemWidget::OnUpgradePriceChanged(const Engine::Decimal& price) {
    Layout().UpgradePrice->SetText(FormatText(PriceFormat, ToText(price)));
}

void StatItemWidget::OnUpgradeClicked() { ViewModel()->Upgrade(); }

}  // namespace Pellmar::UI
