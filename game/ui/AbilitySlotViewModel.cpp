/*
 * Mirrors one model slot for the view. Changes of content and of lock state both end in
 * UpdateSlotState, which picks Locked, Filled or Empty and keeps the Activated handler on the
 * right ability. A click only asks the ability to activate; the scenario is started when the
 * ability's Activated event comes back. The cooldown values follow the content alone, whatever the
 * lock state.
 */
#include "game/ui/AbilitySlotViewModel.h"

#include <exception>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "game/battle/IAbilityRunner.h"

namespace Pellmar::UI {

AbilitySlotViewModel::AbilitySlotViewModel(std::shared_ptr<const ModelSlot> slot,
                                           std::shared_ptr<GamePlay::IAbilityRunner> abilityRunner)
    : _slot(std::move(slot)), _abilityRunner(std::move(abilityRunner)) {
    if (!_slot) throw Engine::Exception("An ability slot view model needs a slot.");
    if (!_abilityRunner) throw Engine::Exception("An ability slot view model needs an ability runner.");
    // Both deliver their current value at once: the state is worked out twice here.
    _contentSubscription =
        _slot->Content().Subscribe([this](const AbilityHandle& ability) { OnContentChanged(ability); });
    _stateSubscription =
        _slot->State().Subscribe([this](const MetaGame::SlotState& state) { OnSlotStateChanged(state); });
}

// The subscriptions end with their owning pointers, but the Activated handler is known only by its
// id and must be removed by hand, or the ability could call a destroyed object.
AbilitySlotViewModel::~AbilitySlotViewModel() { StopListening(); }

bool AbilitySlotViewModel::IsReady() const {
    const AbilityHandle& ability = _slot->Content().Value();
    // An empty slot is not ready; the handle is tested before the ability is asked.
    return ability && ability->IsReady();
}

void AbilitySlotViewModel::FollowTimes(const AbilityHandle& ability) {
    // The old ability is dropped first, so its later ticks can't overwrite the times of the new
    // one.
    _cooldownSubscription.reset();
    _elapsedSubscription.reset();
    if (!ability) {
        _cooldown.SetValue(0.0f);
        _elapsedCooldown.SetValue(0.0f);
        return;
    }
    _cooldownSubscription =
        ability->Cooldown().Subscribe([this](const float& cooldown) { _cooldown.SetValue(cooldown); });
    // The current value arrives on subscribing: when an ability at 3 is replaced by one at 0, the
    // property goes to 0 without waiting for a tick.
    _elapsedSubscription =
        ability->ElapsedCooldown().Subscribe([this](const float& elapsed) { _elapsedCooldown.SetValue(elapsed); });
}

void AbilitySlotViewModel::OnActivateButtonClicked() {
    if (const AbilityHandle& ability = _slot->Content().Value()) ability->Activate();
}

void AbilitySlotViewModel::StopListening() {
    // If the ability is already gone, there is nothing to remove. Clearing both fields makes a
    // second call harmless.
    if (const AbilityHandle ability = _listenedAbility.lock()) ability->Activated().Remove(_abilityListener);
    _listenedAbility.reset();
    _abilityListener = 0;
}

void AbilitySlotViewModel::UpdateSlotState() {
    // Runs on every path, so repeated updates for the same ability don't pile up handlers and
    // start its scenario more than once per activation.
    StopListening();
    const AbilityHandle& ability = _slot->Content().Value();
    // Locked comes before content: an ability in a locked slot isn't shown as Filled, and its
    // activations are not passed to the runner.
    if (_slot->State().Value() == MetaGame::SlotState::Locked) {
        _state.SetValue(UI::SlotState::Locked);
    } else if (ability) {
        // Kept by value: the state's subscribers may change the slot while being told.
        const AbilityHandle held = ability;
        _state.SetValue(UI::SlotState::Filled);
        _abilityListener = held->Activated().Add(this, &AbilitySlotViewModel::OnAbilityActivated);
        // The id has meaning only for the ability it came from, so StopListening needs the two
        // kept together.
        _listenedAbility = held;
    } else {
        _state.SetValue(UI::SlotState::Empty);
    }
}

void AbilitySlotViewModel::OnAbilityActivated(MetaGame::IReadOnlyAbility& ability) {
    // A scenario that fails stays in its own flow: it must not stop the ability's countdown
    // (which starts after this notice) nor reach the click that fired it.
    try {
        _abilityRunner->RunAbilityScenario(ability);
    } catch (...) {
        Engine::Log::Error("The scenario of the ability '" + ability.Id() +
                           "' could not start: " + Engine::DescribeException(std::current_exception()));
    }
}

void AbilitySlotViewModel::OnSlotStateChanged(MetaGame::SlotState) { UpdateSlotState(); }

void AbilitySlotViewModel::OnContentChanged(const AbilityHandle& ability) {
    // Times and type are set before the state, so a subscriber told of Filled already reads the
    // new ability's values.
    FollowTimes(ability);
    if (ability) {
        _abilityType.SetValue(ability->AbilityType());
    } else {
        _abilityType.SetValue(std::nullopt);
    }
    UpdateSlotState();
}

}  // namespace Pellmar::UI
