/*
 * Resolves the abilities' aim point, falling back so that a reference can be returned even without
 * a target.
 */
#include "game/battle/field/PartyLayout.h"

namespace Pellmar::GamePlay {

Engine::Transform& PartyLayout::AbilityTarget() const {
    if (Engine::Transform* target = _abilityTargetTransform.TryGet()) return *target;
    return GetTransform();
}

}  // namespace Pellmar::GamePlay
