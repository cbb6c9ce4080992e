#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Task.h"
#include "game/battle/IGameField.h"

namespace Pellmar::GamePlay {

// The places on the field that ability scenarios use, read for one run. Every getter throws
// Engine::Exception naming the scenario and what is missing, so a run fails before it creates or
// damages anything when the field lacks what it needs.
class ScenarioField {
public:
    // Throws when `gameField` is null (fired while no fight is under way).
    ScenarioField(std::shared_ptr<IGameField> gameField, std::string scenarioId);

    const std::shared_ptr<IGameField>& Field() const { return _gameField; }
    // The transform effects are created under, so that they scroll with the background.
    Engine::Transform& Background() const;
    // World position of the current hero's emitter.
    Engine::Vector3 HeroEmitter() const;
    // World position of the enemies' party's ability target.
    Engine::Vector3 EnemiesAimPoint() const;
    // World positions of the field's start and end (the bots' path).
    Engine::Vector3 StartPoint() const;
    Engine::Vector3 EndPoint() const;

    // Deals `damage` once to every enemy on `gameField` now, in collection order, dead ones not
    // yet removed included. Works over a copy of the collection, and skips an enemy that a
    // hit before it has taken off the field.
    static void DamageEveryEnemy(const IGameField& gameField, float damage);
    // Destroys `object` after `milliseconds` of scaled game time, unless it is gone by then.
    static Engine::Task<> DestroyAfter(Engine::ObjectRef<Engine::GameObject> object, int milliseconds);

private:
    [[noreturn]] void Fail(const std::string& what) const;

    std::shared_ptr<IGameField> _gameField;
    std::string _scenarioId;
};

}  // namespace Pellmar::GamePlay
