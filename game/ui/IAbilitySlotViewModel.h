#pragma once

#include <optional>
#include <string>

#include "engine/reactive/IReadOnlyReactiveProperty.h"
#include "framework/mvvm/IViewModel.h"
#include "game/metagame/AbilityType.h"
#include "game/ui/SlotState.h"

namespace Pellmar::UI {

// One slot of the ability bar.
class IAbilitySlotViewModel : public Orvelt::MVVM::IViewModel {
public:
    virtual const std::string& SlotId() const = 0;
    // No value while the slot holds no ability.
    virtual const Engine::IReadOnlyReactiveProperty<std::optional<MetaGame::AbilityType>>& AbilityType() const = 0;
    virtual const Engine::IReadOnlyReactiveProperty<UI::SlotState>& State() const = 0;
    // Of the ability now in the slot, in seconds (0 while it holds none); IsReady is false
    // then.
    virtual const Engine::IReadOnlyReactiveProperty<float>& Cooldown() const = 0;
    virtual const Engine::IReadOnlyReactiveProperty<float>& ElapsedCooldown() const = 0;
    virtual bool IsReady() const = 0;
    // Asks the slot's ability to activate; nothing when the slot holds none.
    virtual void OnActivateButtonClicked() = 0;
};

}  // namespace Pellmar::UI
