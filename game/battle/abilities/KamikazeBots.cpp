/*
 * Sends bots across the field and times their damage separately: the run itself awaits the move,
 * while a second task waits for the moment of the hit. The hit therefore doesn't depend on the
 * bots still existing.
 */
#include "game/battle/abilities/KamikazeBots.h"

#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"
#include "framework/helpers/movement/MoveObjectUtils.h"
#include "game/battle/abilities/ScenarioField.h"

namespace Pellmar::GamePlay {

namespace {

// Hits whoever is on the field when the time comes, even in the next fight.
Engine::Task<> DamageLater(std::shared_ptr<IGameField> gameField, int milliseconds, float damage) {
    co_await Engine::Delay(milliseconds);
    ScenarioField::DamageEveryEnemy(*gameField, damage);
}

}  // namespace

Engine::Task<> KamikazeBots::RunScenario(std::shared_ptr<IGameField> gameField, const MetaGame::IReadOnlyAbility&) {
    const Engine::ObjectRef<Engine::GameObject> botsTemplate = Resource("bots");
    const ScenarioField field(std::move(gameField), Id());
    Engine::Transform& background = field.Background();
    const Engine::Vector3 start = field.StartPoint();
    const Engine::Vector3 end = field.EndPoint();

    const Engine::ObjectRef<Engine::GameObject> bots(Engine::Instantiate(*botsTemplate, start, 0.0f, &background));
    // Started before the move is awaited, so the 700 ms count from the launch and fall within the
    // 1.5 s run. The damage amount is fixed here; a later SetDamage doesn't change it.
    Engine::Forget(DamageLater(field.Field(), 700, ConstantDamage()));
    co_await Orvelt::Utils::MoveObjectUtils::Move(bots, start, end, 1.5f);
    if (Engine::GameObject* arrived = bots.TryGet()) Engine::Destroy(*arrived);
}

}  // namespace Pellmar::GamePlay
