#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/reactive/IReadOnlyReactiveProperty.h"
#include "game/configs/AbilityConfig.h"
#include "game/metagame/AbilityType.h"

namespace Pellmar::MetaGame {

// One special attack as the slot bar and the ability runner see it. Times are seconds of
// scaled game time.
class IReadOnlyAbility {
public:
    using AbilityEvent = Engine::Event<IReadOnlyAbility&>;
    using AbilityEventView = Engine::EventView<IReadOnlyAbility&>;

    virtual ~IReadOnlyAbility() = default;

    virtual const std::string& Id() const = 0;
    virtual MetaGame::AbilityType AbilityType() const = 0;
    // Never set for abilities made by the game: null.
    virtual const Configs::AbilityConfig* Config() const = 0;
    virtual const Engine::IReadOnlyReactiveProperty<float>& Cooldown() const = 0;
    virtual const Engine::IReadOnlyReactiveProperty<float>& ElapsedCooldown() const = 0;
    virtual const Engine::IReadOnlyReactiveProperty<int>& Level() const = 0;
    // True when the elapsed time equals the cooldown to within a millionth of it.
    virtual bool IsReady() const = 0;
    // Raised by an accepted Activate, before the countdown starts.
    virtual AbilityEventView& Activated() = 0;
    // Raised when a countdown ends (and by Reload).
    virtual AbilityEventView& CooldownElapsed() = 0;
    // Starts the countdown without a readiness test and without Activated.
    virtual void OnAbilityAttached() = 0;
    // When ready: raises Activated, then starts the countdown; otherwise does nothing.
    virtual void Activate() = 0;
};

// An ability whose state the owner can change.
class IAbility : public IReadOnlyAbility {
public:
    // Counts the cooldown as elapsed now and raises CooldownElapsed.
    virtual void Reload() = 0;
    virtual void Upgrade(int levels) = 0;
    virtual void UpdateLevel(int level) = 0;
};

}  // namespace Pellmar::MetaGame
