#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/tasks/Task.h"
#include "game/battle/abilities/AbilityScenarioCreationContext.h"

namespace Pellmar::MetaGame {
class IReadOnlyAbility;
}

namespace Pellmar::GamePlay {

class IGameField;

// The picture and the damage of one ability on the battlefield. The ability runner makes one of
// each concrete subclass (found through the type registry, so each needs a parameterless
// constructor), hands it its templates and runs it whenever the ability with its Id is fired.
// A scenario keeps no state between runs; runs may overlap.
class AbilityScenario {
public:
    virtual ~AbilityScenario() = default;
    AbilityScenario(const AbilityScenario&) = delete;
    AbilityScenario& operator=(const AbilityScenario&) = delete;

    // The string id of the AbilityType this scenario plays ("explosive_shell", ...).
    virtual const std::string& Id() const = 0;
    // Plays the scenario on `gameField` and completes when its awaited steps are done (its
    // removal and delayed-damage timers run on by themselves). `ability` is valid only inside the
    // call. Fails before creating or damaging anything when a template is missing or the field
    // lacks what the scenario needs (no field, no hero, no emitter, no background).
    virtual Engine::Task<> RunScenario(std::shared_ptr<IGameField> gameField,
                                       const MetaGame::IReadOnlyAbility& ability) = 0;

    // Damage dealt to each enemy; 20 until set.
    float ConstantDamage() const { return _constantDamage; }
    void SetConstantDamage(float damage) { _constantDamage = damage; }

    // The templates by resource id; empty until Construct.
    const AbilityResourceMap& Resources() const { return *_resources; }
    void Construct(const AbilityScenarioCreationContext& context) { _resources = context.Resources(); }

protected:
    AbilityScenario() = default;

    // The template under `resourceId` (a live handle). Throws Engine::Exception naming the
    // scenario and the id when the map has no such entry or its template is gone.
    const Engine::ObjectRef<Engine::GameObject>& Resource(std::string_view resourceId) const;

private:
    float _constantDamage = 20.0f;
    std::shared_ptr<const AbilityResourceMap> _resources = std::make_shared<const AbilityResourceMap>();
};

// The base of a shipped scenario: its Id is `TScenario::AbilityId`, the string id of the ability
// it plays, so each scenario states its id once and fills in RunScenario.
template <class TScenario>
class AbilityScenarioOf : public AbilityScenario {
public:
    const std::string& Id() const final { return _id; }

protected:
    AbilityScenarioOf() = default;

private:
    const std::string _id{TScenario::AbilityId};
};

}  // namespace Pellmar::GamePlay
