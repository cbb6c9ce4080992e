/*
 * Answers type queries from a registry that a registration function fills, and from two lists
 * copied out of it. The queries go through Initialized, so one made before Initialize throws and
 * never passes for an empty result.
 */
#include "game/app/ReflectionService.h"

#include "game/app/TypeRegistration.h"

namespace Pellmar::Services {

// An empty function selects the game's own registration; a caller can pass another to fill the
// registry with different types.
ReflectionService::ReflectionService(RegisterTypes registerTypes)
    : _registerTypes(registerTypes ? std::move(registerTypes) : RegisterTypes(&Pellmar::RegisterGameTypes)) {}

const Engine::TypeRegistry& ReflectionService::Initialized() const {
    if (!_registry) throw Engine::Exception("The type registry is not initialized: call Initialize first.");
    return *_registry;
}

const std::vector<const Engine::TypeInfo*>& ReflectionService::Types() const {
    // Called for its check alone; without it an uninitialized service would return an empty list.
    Initialized();
    return _types;
}

const std::vector<const Engine::TypeInfo*>& ReflectionService::NotAbstractTypes() const {
    Initialized();
    return _notAbstractTypes;
}

std::vector<const Engine::TypeInfo*> ReflectionService::NotAbstractSubClassesOf(const Engine::TypeInfo& type) const {
    return Initialized().ConcreteSubclassesOf(type);
}

std::vector<const Engine::TypeInfo*> ReflectionService::NotAbstractImplementationsOf(
    const Engine::TypeInfo& type) const {
    return Initialized().ConcreteImplementationsOf(type);
}

const Engine::TypeRegistry& ReflectionService::Registry() const { return Initialized(); }

void ReflectionService::Initialize() {
    // Built aside and swapped in, so a failing registration leaves the previous lists.
    auto registry = std::make_unique<Engine::TypeRegistry>();
    _registerTypes(*registry);
    _types = registry->Types();
    _notAbstractTypes = registry->ConcreteTypes();
    // A second run replaces the registry, so a reference obtained from Registry() must not be kept
    // across it.
    _registry = std::move(registry);
}

}  // namespace Pellmar::Services
