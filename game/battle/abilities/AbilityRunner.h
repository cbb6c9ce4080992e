#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/tasks/Task.h"
#include "game/battle/IAbilityRunner.h"
#include "game/battle/abilities/AbilitiesResources.h"
#include "game/battle/abilities/AbilityScenario.h"
#include "game/services/IReflectionService.h"

namespace Pellmar::GamePlay {

// The one ability runner of the run: one scenario per ability id, made at start-up from the
// concrete AbilityScenario classes of the type registry, given their templates by the battle
// scene, and played on the current field when an ability is fired.
class AbilityRunner : public IAbilityRunner {
public:
    explicit AbilityRunner(std::shared_ptr<Services::IReflectionService> reflectionService);

    void SetDamage(float damage) override;
    void OnBattleStart(std::shared_ptr<IGameField> gameField) override;
    void OnBattleComplete() override;
    // Fails inside the run with "Scenario with id; <id> not registered." for an unknown id.
    void RunAbilityScenario(const MetaGame::IReadOnlyAbility& ability) override;
    // Makes one instance of every concrete AbilityScenario subclass, replacing the earlier ones.
    // Throws Engine::Exception when two have the same Id (the earlier scenarios then stay).
    void Initialize() override;

    // Gives every scenario its templates: the asset's map for its Id, or an empty one. Throws
    // Engine::Exception for an ability id listed twice or a resource id listed twice within one
    // ability, before any scenario is changed.
    void SetAbilityResources(std::shared_ptr<const AbilitiesResources> abilitiesResources);

    // The scenario playing `id`, or null.
    AbilityScenario* FindScenario(std::string_view id) const;
    // The current field, or null between fights.
    const std::shared_ptr<IGameField>& CurrentGameField() const { return _currentGameField; }

private:
    static Engine::Task<> Run(std::shared_ptr<AbilityScenario> scenario, std::string id,
                              std::shared_ptr<IGameField> gameField, const MetaGame::IReadOnlyAbility& ability);

    const std::shared_ptr<Services::IReflectionService> _reflectionService;
    std::shared_ptr<const AbilitiesResources> _resources;
    // Shared with the runs under way, which keep their scenario even at shutdown.
    std::map<std::string, std::shared_ptr<AbilityScenario>, std::less<>> _scenarios;
    std::shared_ptr<IGameField> _currentGameField;
};

}  // namespace Pellmar::GamePlay
