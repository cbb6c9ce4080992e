#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/services/IReflectionService.h"

namespace Pellmar::Services {

// The type registry filled by the game's one registration function (game/app/TypeRegistration.h).
// Builds nothing until Initialize; every query before then throws Engine::Exception.
class ReflectionService : public IReflectionService {
public:
    using RegisterTypes = std::function<void(Engine::TypeRegistry&)>;

    // `registerTypes` lists the program's types (the game's list unless a test gives another).
    explicit ReflectionService(RegisterTypes registerTypes = {});

    using IReflectionService::NotAbstractImplementationsOf;
    using IReflectionService::NotAbstractSubClassesOf;

    const std::vector<const Engine::TypeInfo*>& Types() const override;
    const std::vector<const Engine::TypeInfo*>& NotAbstractTypes() const override;
    std::vector<const Engine::TypeInfo*> NotAbstractSubClassesOf(const Engine::TypeInfo& type) const override;
    std::vector<const Engine::TypeInfo*> NotAbstractImplementationsOf(const Engine::TypeInfo& type) const override;
    const Engine::TypeRegistry& Registry() const override;
    void Initialize() override;

private:
    const Engine::TypeRegistry& Initialized() const;

    RegisterTypes _registerTypes;
    std::unique_ptr<Engine::TypeRegistry> _registry;
    std::vector<const Engine::TypeInfo*> _types;
    std::vector<const Engine::TypeInfo*> _notAbstractTypes;
};

}  // namespace Pellmar::Services
