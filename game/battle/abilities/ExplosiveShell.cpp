/*
 * Plays a shell's flight and impact as one coroutine: templates and field positions are read
 * first, then the projectile is created and its flight awaited, and the explosion and damage
 * follow. The run ends at impact, while the explosion's removal goes on as a separate task.
 */
#include "game/battle/abilities/ExplosiveShell.h"

#include "engine/scene/Scene.h"
#include "engine/tasks/FireAndForget.h"
#include "framework/helpers/movement/MoveObjectUtils.h"
#include "game/battle/abilities/ScenarioField.h"

namespace Pellmar::GamePlay {

Engine::Task<> ExplosiveShell::RunScenario(std::shared_ptr<IGameField> gameField, const MetaGame::IReadOnlyAbility&) {
    const Engine::ObjectRef<Engine::GameObject> projectileTemplate(Resource("projectile"));
    const Engine::ObjectRef<Engine::GameObject> explosionTemplate(Resource("explosion"));
    const ScenarioField field(std::move(gameField), Id());
    Engine::Transform& background = field.Background();
    const Engine::Vector3 emitter = field.HeroEmitter();
    const Engine::Vector3 aimPoint = field.EnemiesAimPoint();
    // Only x comes from the aim point: emitter (1, 2, 0) and aim point (6, 0.5, 0) give target (6,
    // 2, 0), a level flight.
    const Engine::Vector3 target{aimPoint.X, emitter.Y, emitter.Z};

    const Engine::ObjectRef<Engine::GameObject> projectile(
        Engine::Instantiate(*projectileTemplate, emitter, 0.0f, &background));
    // A plain reference can't tell whether the background outlived the wait; this handle can.
    const Engine::ObjectRef<Engine::Transform> backgroundRef(background);
    co_await Orvelt::Utils::MoveObjectUtils::Move(projectile, emitter, target, 0.3f);
    if (Engine::GameObject* flying = projectile.TryGet()) Engine::Destroy(*flying);
    // The scene (and its background) may have gone during the flight: nothing is left to hit.
    if (!backgroundRef.Exists()) co_return;

    const Engine::ObjectRef<Engine::GameObject> explosion(
        Engine::Instantiate(explosionTemplate.Get(), target, 0.0f, &backgroundRef.Get()));
    ScenarioField::DamageEveryEnemy(*field.Field(), ConstantDamage());
    Engine::Forget(ScenarioField::DestroyAfter(explosion, 1500));
}

}  // namespace Pellmar::GamePlay
