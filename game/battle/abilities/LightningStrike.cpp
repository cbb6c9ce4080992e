/*
 * Creates the flash and damages the enemies without waiting in between; only the flash's removal
 * is left to a timer task that outlives the run.
 */
#include "game/battle/abilities/LightningStrike.h"

#include "engine/scene/Scene.h"
#include "engine/tasks/FireAndForget.h"
#include "game/battle/abilities/ScenarioField.h"

namespace Pellmar::GamePlay {

Engine::Task<> LightningStrike::RunScenario(std::shared_ptr<IGameField> gameField, const MetaGame::IReadOnlyAbility&) {
    const Engine::ObjectRef<Engine::GameObject> explosionTemplate = Resource("explosion");
    const ScenarioField field(std::move(gameField), Id());
    Engine::Transform& background = field.Background();
    const Engine::Vector3 aimPoint = field.EnemiesAimPoint();

    Engine::GameObject& explosion = Engine::Instantiate(*explosionTemplate, background);
    explosion.GetTransform().SetPosition(aimPoint);
    ScenarioField::DamageEveryEnemy(*field.Field(), ConstantDamage());
    Engine::Forget(ScenarioField::DestroyAfter(Engine::ObjectRef<Engine::GameObject>(explosion), 1500));
    // Nothing is awaited here, so this statement is what makes the function a coroutine and lets
    // it return a Task without building one.
    co_return;
}

}  // namespace Pellmar::GamePlay
