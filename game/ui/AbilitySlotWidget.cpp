/*
 * Keeps an ability slot's icon, cooldown overlay and button in step with its view model. Changes
 * of ability, state and elapsed time arrive through subscriptions and end in UpdateSprite or
 * UpdatedCooldown, which read the current values from the view model again instead of relying on
 * what the callback was given. Button clicks go the other way, straight to the view model. The
 * subscription to elapsed time is kept apart from the others in _progressListener, because it
 * lasts only while the slot is Filled and not for the widget's whole life.
 */
#include "game/ui/AbilitySlotWidget.h"

#include "engine/core/Exception.h"
#include "framework/helpers/subscriptions/Subscription.h"
#include "game/ui/RequireViewModel.h"

namespace Pellmar::UI {

void AbilitySlotWidget::InitializeInternal() {
    RequireViewModel(ViewModel(), "An ability slot");
    const auto& viewModel = ViewModel();
    Disposables().push_back(viewModel->AbilityType().Subscribe(
        [this](const std::optional<MetaGame::AbilityType>& type) { OnAbilityChanged(type); }));
    Disposables().push_back(viewModel->State().Subscribe([this](const SlotState& state) { OnStateChanged(state); }));
    Disposables().push_back(Orvelt::SubscriptionHelper::Subscription::Create(Layout().ActivateButton->OnClick(),
                                                                             [this] { OnActivateButtonClicked(); }));
}

// The progress listener is not in Disposables(), so it has to be released here; its callback
// captures this widget.
void AbilitySlotWidget::DeInitializeInternal() { _progressListener.reset(); }

void AbilitySlotWidget::OnActivateButtonClicked() { ViewModel()->OnActivateButtonClicked(); }

void AbilitySlotWidget::OnAbilityChanged(const std::optional<MetaGame::AbilityType>&) {
    UpdateSprite();
    UpdatedCooldown();
}

void AbilitySlotWidget::OnStateChanged(SlotState state) {
    UpdateSprite();
    UpdatedCooldown();
    // Dropped on every state change, so a slot that leaves Filled stops redrawing with the
    // countdown.
    _progressListener.reset();
    if (state == SlotState::Filled) ListenToProgress();
}

void AbilitySlotWidget::ListenToProgress() {
    // Released before subscribing again: the assignment below evaluates its right side first, so
    // by itself it would leave two listeners in place for a moment.
    _progressListener.reset();
    _progressListener =
        ViewModel()->ElapsedCooldown().Subscribe([this](const float& elapsed) { UpdateCooldownProgress(elapsed); });
}

// The elapsed time alone is not enough to redraw, since the overlay also depends on the state, the
// readiness and the full cooldown, so the argument is unused.
void AbilitySlotWidget::UpdateCooldownProgress(float) { UpdatedCooldown(); }

void AbilitySlotWidget::UpdateSprite() {
    const AbilitySlotLayout& layout = Layout();
    const IAbilitySlotViewModel& viewModel = *ViewModel();
    if (!layout.Data) {
        throw Engine::Exception("The ability slot layout '" + layout.GetGameObject().Name() + "' has no view data.");
    }
    std::string sprite;
    // Locked is tested first, so a locked slot shows the locked picture even if it holds an
    // ability.
    if (viewModel.State().Value() == SlotState::Locked) {
        sprite = layout.Data->LockedStateSprite;
    } else if (const auto& type = viewModel.AbilityType().Value()) {
        // An ability without a row in the view data leaves the sprite name empty, and that is what
        // the icon receives.
        if (const auto* row = layout.Data->Find(*type)) sprite = row->Icon;
    } else {
        sprite = layout.Data->EmptySlotSprite;
    }
    layout.Icon->SetSprite(std::move(sprite));
}

void AbilitySlotWidget::UpdatedCooldown() {
    const AbilitySlotLayout& layout = Layout();
    const IAbilitySlotViewModel& viewModel = *ViewModel();
    Engine::UI::Image& overlay = layout.CooldownImage.Get();
    // Must come before the readiness test: a slot without an ability is not ready and has a
    // cooldown of 0, so it would otherwise fall through to the division.
    if (viewModel.State().Value() != SlotState::Filled) {
        layout.ActivateButton->SetInteractable(false);
        overlay.SetFillAmount(0.0f);
        return;
    }
    if (viewModel.IsReady()) {
        layout.ActivateButton->SetInteractable(true);
        overlay.SetFillAmount(0.0f);
        overlay.GetGameObject().SetActive(false);
        return;
    }
    // Still cooling down: 3 seconds elapsed of a cooldown of 12 fill a quarter of the overlay.
    layout.ActivateButton->SetInteractable(false);
    // Clamped by the image: the last frame of a countdown may overshoot, and a cooldown of 0
    // gives no number at all.
    overlay.SetFillAmount(viewModel.ElapsedCooldown().Value() / viewModel.Cooldown().Value());
    // Brings back the overlay that the ready branch switched off at the end of the previous
    // cooldown.
    if (!overlay.GetGameObject().ActiveInHierarchy()) overlay.GetGameObject().SetActive(true);
}

}  // namespace Pellmar::UI
