/*
 * Throws a bottle along a curve and, once that wait is over, places an explosion and a fire at the
 * aim point and deals the damage. Both effects are removed by separate tasks, so the run completes
 * at impact.
 */
#include "game/battle/abilities/MolotovCocktail.h"

#include "engine/scene/Scene.h"
#include "engine/tasks/FireAndForget.h"
#include "framework/helpers/movement/MoveObjectUtils.h"
#include "game/battle/abilities/ScenarioField.h"

namespace Pellmar::GamePlay {

Engine::Task<> MolotovCocktail::RunScenario(std::shared_ptr<IGameField> gameField, const MetaGame::IReadOnlyAbility&) {
    const Engine::ObjectRef<Engine::GameObject> bottleTemplate(Resource("projectile"));
    const Engine::ObjectRef<Engine::GameObject> explosionTemplate(Resource("explosion"));
    // Looked up before the bottle exists although it is needed only after the flight, so a missing
    // fire template stops the run before anything is shown or damaged.
    const Engine::ObjectRef<Engine::GameObject> fireTemplate(Resource("fire"));
    const ScenarioField field(std::move(gameField), Id());
    Engine::Transform& background = field.Background();
    const Engine::Vector3 emitter = field.HeroEmitter();
    const Engine::Vector3 aimPoint = field.EnemiesAimPoint();

    const Engine::ObjectRef<Engine::GameObject> bottle(
        Engine::Instantiate(*bottleTemplate, emitter, 0.0f, &background));
    const Engine::ObjectRef<Engine::Transform> backgroundRef(background);
    co_await Orvelt::Utils::MoveObjectUtils::MoveBezier(bottle, emitter, aimPoint, 0.5f);
    if (Engine::GameObject* flying = bottle.TryGet()) Engine::Destroy(*flying);
    // The scene (and its background) may have gone during the flight: nothing is left to hit.
    if (!backgroundRef.Exists()) co_return;

    const Engine::ObjectRef<Engine::GameObject> explosion(
        Engine::Instantiate(explosionTemplate.Get(), aimPoint, 0.0f, &backgroundRef.Get()));
    const Engine::ObjectRef<Engine::GameObject> fire(
        Engine::Instantiate(fireTemplate.Get(), aimPoint, 0.0f, &backgroundRef.Get()));
    ScenarioField::DamageEveryEnemy(*field.Field(), ConstantDamage());
    Engine::Forget(ScenarioField::DestroyAfter(explosion, 1500));
    // The fire outlasts the explosion by 1 s (2500 - 1500 ms) but is picture only: the damage
    // above is dealt once.
    Engine::Forget(ScenarioField::DestroyAfter(fire, 2500));
}

}  // namespace Pellmar::GamePlay
