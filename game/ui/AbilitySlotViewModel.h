#pragma once

#include <memory>
#include <optional>

#include "engine/core/Disposable.h"
#include "engine/reactive/ReactiveProperty.h"
#include "game/metagame/IReadOnlyAbility.h"
#include "game/metagame/Slot.h"
#include "game/ui/IAbilitySlotViewModel.h"

namespace Pellmar::GamePlay {
class IAbilityRunner;
}

namespace Pellmar::UI {

// A slot of the player's ability container. It follows the slot's content and state, and
// while it holds an ability it hands each accepted activation to the ability runner. Its
// Cooldown and ElapsedCooldown follow whichever ability the slot holds now, so a view that
// listens to them keeps up when the ability is replaced. Every subscription it makes ends
// when it is destroyed.
class AbilitySlotViewModel final : public IAbilitySlotViewModel {
public:
    using AbilityHandle = std::shared_ptr<MetaGame::IReadOnlyAbility>;
    using ModelSlot = MetaGame::IReadOnlySlot<AbilityHandle>;

    // Throws Engine::Exception for a null slot or runner.
    AbilitySlotViewModel(std::shared_ptr<const ModelSlot> slot,
                         std::shared_ptr<GamePlay::IAbilityRunner> abilityRunner);
    ~AbilitySlotViewModel() override;
    AbilitySlotViewModel(const AbilitySlotViewModel&) = delete;
    AbilitySlotViewModel& operator=(const AbilitySlotViewModel&) = delete;

    const std::string& SlotId() const override { return _slot->Id(); }
    const Engine::IReadOnlyReactiveProperty<std::optional<MetaGame::AbilityType>>& AbilityType() const override {
        return _abilityType;
    }
    const Engine::IReadOnlyReactiveProperty<UI::SlotState>& State() const override { return _state; }
    const Engine::IReadOnlyReactiveProperty<float>& Cooldown() const override { return _cooldown; }
    const Engine::IReadOnlyReactiveProperty<float>& ElapsedCooldown() const override { return _elapsedCooldown; }
    bool IsReady() const override;
    void OnActivateButtonClicked() override;

private:
    void FollowTimes(const AbilityHandle& ability);
    void UpdateSlotState();
    void OnAbilityActivated(MetaGame::IReadOnlyAbility& ability);
    void OnSlotStateChanged(MetaGame::SlotState state);
    void OnContentChanged(const AbilityHandle& ability);
    void StopListening();

    Engine::ReactiveProperty<std::optional<MetaGame::AbilityType>> _abilityType{std::nullopt};
    Engine::ReactiveProperty<UI::SlotState> _state{UI::SlotState::Locked};
    // The current ability's times; 0 while the slot holds none.
    Engine::ReactiveProperty<float> _cooldown{0.0f};
    Engine::ReactiveProperty<float> _elapsedCooldown{0.0f};
    std::shared_ptr<const ModelSlot> _slot;
    std::shared_ptr<GamePlay::IAbilityRunner> _abilityRunner;
    // The Activated handler on the ability it was added to (held weakly: it may go first).
    std::weak_ptr<MetaGame::IReadOnlyAbility> _listenedAbility;
    Engine::EventHandlerId _abilityListener = 0;
    std::unique_ptr<Engine::IDisposable> _cooldownSubscription;
    std::unique_ptr<Engine::IDisposable> _elapsedSubscription;
    std::unique_ptr<Engine::IDisposable> _contentSubscription;
    std::unique_ptr<Engine::IDisposable> _stateSubscription;
};

}  // namespace Pellmar::UI
