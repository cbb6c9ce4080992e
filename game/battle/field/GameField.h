#pragma once

#include <concepts>
#include <memory>
#include <type_traits>

#include "engine/physics/BoxCollider2D.h"
#include "engine/reactive/ReactiveCollection.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"
#include "game/battle/GameFieldUnit.h"
#include "game/battle/IGameField.h"
#include "game/battle/field/PartyLayout.h"

namespace Pellmar::GamePlay {

// The battlefield of one battle scene, owned by the battle for the life of the scene. The scene
// references are set once by the constructor and held weakly (a getter gives null once its object
// is gone); the hero and the living enemies change as units come and go, through the writable
// Player and Enemies that only the battle uses.
class GameField final : public IGameField {
public:
    using Unit = GameFieldUnit;

    // `background` is the scene's ScrollingBackground; another component (a stand-in in tests)
    // is kept for its transform and reads as a null Background().
    template <class TBackground>
        requires std::convertible_to<TBackground*, Engine::Component*>
    GameField(PartyLayout& playerParty, PartyLayout& enemiesParty, TBackground& background, Engine::GameObject& start,
              Engine::GameObject& end, Engine::BoxCollider2D& battleZone)
        : _end(end),
          _background(AsBackground(&background)),
          _backgroundComponent(static_cast<Engine::Component&>(background)),
          _playerParty(playerParty),
          _enemiesParty(enemiesParty),
          _battleZone(battleZone),
          _start(start) {}

    GameField(const GameField&) = delete;
    GameField& operator=(const GameField&) = delete;

    Engine::GameObject* End() const override { return _end.TryGet(); }
    ScrollingBackground* Background() const override { return _backgroundComponent.Exists() ? _background : nullptr; }
    PartyLayout* PlayerParty() const override { return _playerParty.TryGet(); }
    PartyLayout* EnemiesParty() const override { return _enemiesParty.TryGet(); }
    const Engine::IReadOnlyReactiveProperty<std::shared_ptr<Unit>>& Player() const override { return _player; }
    const Engine::IReadOnlyReactiveCollection<std::shared_ptr<Unit>>& Enemies() const override { return _enemies; }
    const Engine::BoxCollider2D* BattleZone() const override { return _battleZone.TryGet(); }
    Engine::GameObject* Start() const override { return _start.TryGet(); }

    // The unit's centre as its view reports it (the world position of its sprite) inside the
    // zone's world bounds. A unit whose view is not listening has nothing on screen to aim at and
    // is never inside; with the zone gone nothing is.
    bool IsInBattleZone(const Unit& unit) const override;

    // The writable forms, for the battle.
    Engine::ReactiveProperty<std::shared_ptr<Unit>>& Player() { return _player; }
    Engine::ReactiveCollection<std::shared_ptr<Unit>>& Enemies() { return _enemies; }

private:
    template <class TBackground>
    static ScrollingBackground* AsBackground(TBackground* background) {
        if constexpr (std::is_convertible_v<TBackground*, ScrollingBackground*>) {
            return background;
        } else {
            return nullptr;
        }
    }

    Engine::ObjectRef<Engine::GameObject> _end;
    ScrollingBackground* _background;
    // Tells whether _background still exists.
    Engine::ObjectRef<Engine::Component> _backgroundComponent;
    Engine::ObjectRef<PartyLayout> _playerParty;
    Engine::ObjectRef<PartyLayout> _enemiesParty;
    Engine::ObjectRef<Engine::BoxCollider2D> _battleZone;
    Engine::ReactiveProperty<std::shared_ptr<Unit>> _player;
    Engine::ReactiveCollection<std::shared_ptr<Unit>> _enemies;
    Engine::ObjectRef<Engine::GameObject> _start;
};

}  // namespace Pellmar::GamePlay
