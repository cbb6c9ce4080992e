/*
 * Keeps one scenario per ability id and turns a fired ability into a running task. Initialize
 * builds the scenarios from the type registry; SetAbilityResources and SetDamage then write into
 * the ones that exist at that moment, so both have to follow Initialize and be repeated after
 * another one. OnBattleStart and OnBattleComplete set and clear the field that RunAbilityScenario
 * hands to the chosen scenario.
 */
#include "game/battle/abilities/AbilityRunner.h"

#include <utility>

#include "engine/core/Exception.h"
#include "engine/tasks/FireAndForget.h"
#include "game/metagame/IReadOnlyAbility.h"

namespace Pellmar::GamePlay {

AbilityRunner::AbilityRunner(std::shared_ptr<Services::IReflectionService> reflectionService)
    : _reflectionService(std::move(reflectionService)) {
    if (!_reflectionService) throw Engine::Exception("AbilityRunner needs a reflection service.");
}

void AbilityRunner::Initialize() {
    std::map<std::string, std::shared_ptr<AbilityScenario>, std::less<>> scenarios;
    const Engine::TypeRegistry& registry = _reflectionService->Registry();
    for (const Engine::TypeInfo* type : _reflectionService->NotAbstractSubClassesOf<AbilityScenario>()) {
        std::shared_ptr<AbilityScenario> scenario = registry.Create<AbilityScenario>(*type);
        // A copy, because Id() returns a reference that may point into the scenario, which is
        // moved on the next line and may already be destroyed when the error text is built.
        const std::string id = scenario->Id();
        const auto [at, added] = scenarios.emplace(id, std::move(scenario));
        if (!added) {
            throw Engine::Exception("Two ability scenarios have the id '" + id + "' (the second is " +
                                    type->FullName() + ").");
        }
    }
    _scenarios = std::move(scenarios);
}

void AbilityRunner::SetAbilityResources(std::shared_ptr<const AbilitiesResources> abilitiesResources) {
    if (!abilitiesResources) throw Engine::Exception("AbilityRunner was given no ability resources.");
    _resources = abilitiesResources;
    std::map<std::string, std::shared_ptr<const AbilityResourceMap>, std::less<>> table;
    for (const AbilitiesResources::AbilityResourcesPair& ability : abilitiesResources->Resources) {
        auto map = std::make_shared<AbilityResourceMap>();
        for (const AbilitiesResources::IdGoPair& pair : ability.Pairs) {
            if (!map->emplace(pair.Id, pair.GameObject).second) {
                throw Engine::Exception("Ability resources of '" + ability.AbilityId + "' list the resource id '" +
                                        pair.Id + "' twice.");
            }
        }
        if (!table.emplace(ability.AbilityId, std::move(map)).second) {
            throw Engine::Exception("Ability resources list the ability id '" + ability.AbilityId + "' twice.");
        }
    }
    // The whole table is checked by now, so a duplicate id can't leave some scenarios updated and
    // others not. A scenario without an entry gets null, which the context turns into an empty
    // map, so templates from an earlier asset don't linger.
    for (auto& [id, scenario] : _scenarios) {
        const auto found = table.find(id);
        scenario->Construct(AbilityScenarioCreationContext(found != table.end() ? found->second : nullptr));
    }
}

void AbilityRunner::SetDamage(float damage) {
    for (auto& [id, scenario] : _scenarios) scenario->SetConstantDamage(damage);
}

void AbilityRunner::OnBattleStart(std::shared_ptr<IGameField> gameField) { _currentGameField = std::move(gameField); }

void AbilityRunner::OnBattleComplete() { _currentGameField.reset(); }

void AbilityRunner::RunAbilityScenario(const MetaGame::IReadOnlyAbility& ability) {
    const auto found = _scenarios.find(ability.Id());
    // Scenario and field go in as shared pointers, so a run under way keeps the field it was fired
    // on after OnBattleComplete has cleared the member. With no fight under way the field is null
    // and the scenario has to refuse it.
    Engine::Forget(Run(found != _scenarios.end() ? found->second : nullptr, ability.Id(), _currentGameField, ability));
}

AbilityScenario* AbilityRunner::FindScenario(std::string_view id) const {
    const auto found = _scenarios.find(id);
    return found != _scenarios.end() ? found->second.get() : nullptr;
}

// The scenario's own flow starts inside this call (tasks are eager), so `ability` is read while
// the caller still holds it.
Engine::Task<> AbilityRunner::Run(std::shared_ptr<AbilityScenario> scenario, std::string id,
                                  std::shared_ptr<IGameField> gameField, const MetaGame::IReadOnlyAbility& ability) {
    if (!scenario) throw Engine::Exception("Scenario with id; " + id + " not registered.");
    co_await scenario->RunScenario(std::move(gameField), ability);
}

}  // namespace Pellmar::GamePlay
