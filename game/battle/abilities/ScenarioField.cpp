/*
 * Reads positions and objects off one battlefield for a scenario run, and offers the two steps the
 * scenarios share: hitting the enemies and removing an effect later. The getters look at the field
 * at each call, so scenarios take the positions they need before their first wait. The two static
 * helpers need no instance and can run on after the ScenarioField is gone.
 */
#include "game/battle/abilities/ScenarioField.h"

#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"
#include "game/battle/field/PartyLayout.h"
#include "game/battle/field/ScrollingBackground.h"
#include "game/battle/units/UnitViewLogic.h"

namespace Pellmar::GamePlay {

ScenarioField::ScenarioField(std::shared_ptr<IGameField> gameField, std::string scenarioId)
    : _gameField(std::move(gameField)), _scenarioId(std::move(scenarioId)) {
    if (!_gameField) Fail("it was fired while no fight is under way (no current field)");
}

void ScenarioField::Fail(const std::string& what) const {
    throw Engine::Exception("Ability scenario '" + _scenarioId + "' can't run: " + what + ".");
}

Engine::Transform& ScenarioField::Background() const {
    ScrollingBackground* background = _gameField->Background();
    if (background == nullptr) Fail("the field has no background");
    return background->GetTransform();
}

Engine::Vector3 ScenarioField::HeroEmitter() const {
    const std::shared_ptr<GameFieldUnit> hero = _gameField->Player().Value();
    if (!hero) Fail("there is no hero on the field");
    if (!hero->ViewLogic) Fail("the hero has no unit view");
    // Engine errors from the layout are rethrown through Fail so that the message names the
    // scenario; Fail never returns, so no value is needed after the catch.
    try {
        return hero->ViewLogic->UnitLayout().Emitter().Position();
    } catch (const Engine::Exception& error) {
        Fail(std::string("the hero has no emitter (") + error.what() + ")");
    }
}

Engine::Vector3 ScenarioField::EnemiesAimPoint() const {
    PartyLayout* enemies = _gameField->EnemiesParty();
    if (enemies == nullptr) Fail("the field has no enemies' party");
    return enemies->AbilityTarget().Position();
}

Engine::Vector3 ScenarioField::StartPoint() const {
    Engine::GameObject* start = _gameField->Start();
    if (start == nullptr) Fail("the field has no start");
    return start->GetTransform().Position();
}

Engine::Vector3 ScenarioField::EndPoint() const {
    Engine::GameObject* end = _gameField->End();
    if (end == nullptr) Fail("the field has no end");
    return end->GetTransform().Position();
}

void ScenarioField::DamageEveryEnemy(const IGameField& gameField, float damage) {
    // A hit may end in handlers that change the collection; the copy keeps the walk valid.
    const std::vector<std::shared_ptr<GameFieldUnit>> enemies = gameField.Enemies().Items();
    for (const std::shared_ptr<GameFieldUnit>& enemy : enemies) {
        // With enemies A, B and C, if the hit on A removes B, B is skipped and C is still hit. An
        // enemy added by a hit isn't in the copy and takes no damage in this pass.
        if (!gameField.Enemies().Contains(enemy)) continue;
        enemy->ViewModel->ReceiveDamage(damage);
    }
}

Engine::Task<> ScenarioField::DestroyAfter(Engine::ObjectRef<Engine::GameObject> object, int milliseconds) {
    co_await Engine::Delay(milliseconds);
    // The handle yields null once the object is gone, for example together with its parent
    // background, so it isn't destroyed twice.
    if (Engine::GameObject* alive = object.TryGet()) Engine::Destroy(*alive);
}

}  // namespace Pellmar::GamePlay
