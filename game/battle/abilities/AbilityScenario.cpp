/*
 * Finds a scenario's template by resource id and reports a missing entry and a dead handle with
 * separate exceptions.
 */
#include "game/battle/abilities/AbilityScenario.h"

#include "engine/core/Exception.h"

namespace Pellmar::GamePlay {

const Engine::ObjectRef<Engine::GameObject>& AbilityScenario::Resource(std::string_view resourceId) const {
    const auto found = _resources->find(resourceId);
    if (found == _resources->end()) {
        throw Engine::Exception("Ability scenario '" + Id() + "' has no resource '" + std::string(resourceId) + "'.");
    }
    if (!found->second.Exists()) {
        throw Engine::Exception("Ability scenario '" + Id() + "': the template of resource '" +
                                std::string(resourceId) + "' is missing or gone.");
    }
    // This refers into the map held by _resources, which a later Construct may release, so a run
    // that waits needs its own copy of the handle.
    return found->second;
}

}  // namespace Pellmar::GamePlay
