#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"

namespace Pellmar::GamePlay {

// A scenario's templates by resource id ("projectile", "explosion", ...). Read-only once built.
using AbilityResourceMap = std::map<std::string, Engine::ObjectRef<Engine::GameObject>, std::less<>>;

// What a scenario is given when the battle scene hands out its ability resources.
class AbilityScenarioCreationContext {
public:
    explicit AbilityScenarioCreationContext(std::shared_ptr<const AbilityResourceMap> resources)
        : _resources(resources ? std::move(resources) : std::make_shared<const AbilityResourceMap>()) {}

    // Never null.
    const std::shared_ptr<const AbilityResourceMap>& Resources() const { return _resources; }

private:
    std::shared_ptr<const AbilityResourceMap> _resources;
};

}  // namespace Pellmar::GamePlay
