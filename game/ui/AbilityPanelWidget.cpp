/*
 * Pairs the slot view models with the places in the layout by slot id, makes a widget for each
 * pair, and passes clicks on the auto button to the view model.
 */
#include "game/ui/AbilityPanelWidget.h"

#include "framework/helpers/subscriptions/Subscription.h"
#include "game/ui/AbilitySlotWidget.h"
#include "game/ui/RequireViewModel.h"

namespace Pellmar::UI {

void AbilityPanelWidget::AssembleChildWidgets() {
    // Stored because every call returns new view models, which this widget has to keep alive.
    _slotViewModels = RequireViewModel(ViewModel(), "The ability panel").AbilitySlotViewModels();
    const AbilityPanelLayout& layout = Layout();
    for (const auto& slot : _slotViewModels) {
        for (const Engine::ObjectRef<AbilitySlotLayout>& slotLayout : layout.Slots) {
            // Exists is tested first, since the id can't be read through a reference to a missing
            // object.
            if (!slotLayout.Exists() || slotLayout->Id != slot->SlotId()) continue;
            CreateEmbeddedWidget<AbilitySlotWidget>(
                slot, Engine::ObjectRef<Orvelt::UISystem::UILayout>(slotLayout.Get()), {});
            // The first layout with the slot's id wins, so a slot never gets two widgets.
            break;
        }
    }
}

void AbilityPanelWidget::InitializeInternal() {
    // The handler captures this, so its subscription is kept with the widget's disposables.
    Disposables().push_back(Orvelt::SubscriptionHelper::Subscription::Create(Layout().AutoButton->OnClick(),
                                                                             [this] { OnAutoButtonClicked(); }));
}

void AbilityPanelWidget::OnAutoButtonClicked() { ViewModel()->OnAutoButtonClicked(); }

}  // namespace Pellmar::UI
