/*
 * Runs one ability's cooldown as a value that climbs from zero to the cooldown, one frame's delta
 * at a time. Activate and OnAbilityAttached both start the climb, and Reload jumps to its end.
 * Readiness has no flag of its own: it is derived by comparing the two times, so code that ends a
 * cooldown must leave them equal.
 */
#include "game/metagame/Ability.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"
#include "game/configs/StringExtension.h"

namespace Pellmar::MetaGame {

// The type is parsed from _id, so _id must stay declared before _abilityType. A missing config id
// becomes "", which CastToEnum rejects.
Ability::Ability(const Configs::AbilityConfig& config, int initialLevel)
    : _id(config.Id.value_or("")),
      _abilityType(CastToEnum<MetaGame::AbilityType>(_id)),
      _cooldown(config.Cooldown),
      _elapsedCooldown(config.Cooldown),
      _level(initialLevel) {}

void Ability::Reload() {
    _elapsedCooldown.SetValue(_cooldown.Value());
    _cooldownElapsed.Raise(*this);
}

void Ability::Upgrade(int levels) { _level.SetValue(_level.Value() + levels); }

void Ability::UpdateLevel(int level) { _level.SetValue(level); }

bool Ability::IsReady() const {
    // Approximate float equality: relative to a millionth, with a floor of a few denormals so
    // that two zeros are equal.
    const float elapsed = _elapsedCooldown.Value();
    const float cooldown = _cooldown.Value();
    const float tolerance = std::max(1e-6f * std::max(std::fabs(cooldown), std::fabs(elapsed)),
                                     8.0f * std::numeric_limits<float>::denorm_min());
    // With a cooldown of 10 the tolerance is 0.00001, so an elapsed time of 9.99 is not ready.
    return std::fabs(elapsed - cooldown) < tolerance;
}

void Ability::OnAbilityAttached() { StartCountdown(); }

void Ability::Activate() {
    if (!IsReady()) return;
    _activated.Raise(*this);
    StartCountdown();
}

void Ability::StartCountdown() { Engine::Forget(Countdown(_alive)); }

Engine::Task<> Ability::Countdown(std::weak_ptr<const bool> alive) {
    _elapsedCooldown.SetValue(0.0f);
    while (true) {
        if (!(_elapsedCooldown.Value() < _cooldown.Value())) {
            // The last step usually overshoots: with a cooldown of 1, 0.98 + 0.05 gives 1.03,
            // which IsReady would reject. Storing the cooldown itself makes the ability ready
            // before the event is raised.
            _elapsedCooldown.SetValue(_cooldown.Value());
            _cooldownElapsed.Raise(*this);
            co_return;
        }
        _elapsedCooldown.SetValue(_elapsedCooldown.Value() + Engine::Runtime::Current().Loop().DeltaTime());
        co_await Engine::NextFrame();
        // Must come straight after the wait and before the next member access, since the ability
        // may have been destroyed meanwhile. The weak pointer is the coroutine's own copy.
        if (alive.expired()) co_return;
    }
}

}  // namespace Pellmar::MetaGame
