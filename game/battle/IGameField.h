#pragma once

#include <memory>

#include "engine/reactive/IReadOnlyReactiveProperty.h"
#include "engine/reactive/ReactiveCollection.h"
#include "game/battle/GameFieldUnit.h"

namespace Engine {
class GameObject;
class BoxCollider2D;
}  // namespace Engine

namespace Pellmar::GamePlay {

class PartyLayout;
class ScrollingBackground;

// The read-only view of the battlefield: the scene's parties, effects anchors, battle zone and
// background, the current hero and the living enemies. Pointers are non-owning and valid while
// the scene lives; the units are shared.
class IGameField {
public:
    virtual ~IGameField() = default;

    // End point of ground effects.
    virtual Engine::GameObject* End() const = 0;
    // Effects and dead wave enemies go under its transform so that they scroll with it.
    virtual ScrollingBackground* Background() const = 0;
    virtual PartyLayout* PlayerParty() const = 0;
    virtual PartyLayout* EnemiesParty() const = 0;
    // The current fight's hero, or null between fights.
    virtual const Engine::IReadOnlyReactiveProperty<std::shared_ptr<GameFieldUnit>>& Player() const = 0;
    // The living enemies, in the order they were added.
    virtual const Engine::IReadOnlyReactiveCollection<std::shared_ptr<GameFieldUnit>>& Enemies() const = 0;
    // The box whose world bounds limit the hero's choice of target.
    virtual const Engine::BoxCollider2D* BattleZone() const = 0;
    // Start point of ground effects.
    virtual Engine::GameObject* Start() const = 0;

    // True when the unit's sprite, as its view places it, lies inside the battle zone's world
    // bounds (faces included). The hero's targeting asks this.
    virtual bool IsInBattleZone(const GameFieldUnit& unit) const = 0;
};

}  // namespace Pellmar::GamePlay
