#pragma once

#include <memory>

namespace Pellmar::MetaGame {
class IReadOnlyAbility;
}

namespace Pellmar::GamePlay {

class IGameField;

// Plays fired abilities on the field of the fight under way. The battle says when each fight
// starts and ends; the battle screen (and the keyboard battle) fire abilities. One shared
// instance for the run, bound in the project container.
class IAbilityRunner {
public:
    virtual ~IAbilityRunner() = default;

    // Every scenario deals `damage` to each enemy from now on (20 until then).
    virtual void SetDamage(float damage) = 0;
    // `gameField` is the current field until OnBattleComplete; runs started meanwhile share it.
    virtual void OnBattleStart(std::shared_ptr<IGameField> gameField) = 0;
    // Forgets the current field; scenarios fired now fail with a clear message.
    virtual void OnBattleComplete() = 0;
    // Starts the scenario of `ability.Id()` and returns at once; the ability is read only inside
    // the call. A failure (an id without a scenario, no current field) ends that run alone and
    // goes to the log and the scheduler's report of unobserved failures.
    virtual void RunAbilityScenario(const MetaGame::IReadOnlyAbility& ability) = 0;
    // Finds the scenario classes through the type registry; called once at start-up.
    virtual void Initialize() = 0;
};

}  // namespace Pellmar::GamePlay
