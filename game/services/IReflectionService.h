#pragma once

#include <vector>

#include "engine/types/TypeRegistry.h"

namespace Pellmar::Services {

// The program's classes, listed once per run, so parts of the game can find classes by what
// they derive from or implement (config repositories, ability scenarios) instead of naming them.
class IReflectionService {
public:
    virtual ~IReflectionService() = default;

    // Every registered type in registration order. Throws Engine::Exception before Initialize.
    virtual const std::vector<const Engine::TypeInfo*>& Types() const = 0;
    // The registered types that are neither abstract nor interfaces, in the same order.
    virtual const std::vector<const Engine::TypeInfo*>& NotAbstractTypes() const = 0;
    // Concrete types deriving from class `type` (not `type` itself; nothing for an interface).
    virtual std::vector<const Engine::TypeInfo*> NotAbstractSubClassesOf(const Engine::TypeInfo& type) const = 0;
    // Concrete types usable as a `type`, `type` itself included when it is concrete.
    virtual std::vector<const Engine::TypeInfo*> NotAbstractImplementationsOf(const Engine::TypeInfo& type) const = 0;
    // The registry itself, to create instances of the types it lists.
    virtual const Engine::TypeRegistry& Registry() const = 0;
    // Builds the lists; running it again rebuilds them from scratch.
    virtual void Initialize() = 0;

    template <class T>
    std::vector<const Engine::TypeInfo*> NotAbstractSubClassesOf() const {
        return NotAbstractSubClassesOf(Registry().Get<T>());
    }
    template <class T>
    std::vector<const Engine::TypeInfo*> NotAbstractImplementationsOf() const {
        return NotAbstractImplementationsOf(Registry().Get<T>());
    }
};

}  // namespace Pellmar::Services
