#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector3.h"
#include "engine/reactive/IReadOnlyReactiveProperty.h"
#include "engine/tasks/Task.h"
#include "framework/mvvm/IViewModel.h"
#include "game/battle/UnitEvent.h"

namespace Pellmar::GamePlay {

// A unit's combat model as everybody else sees it. Its one subscriber is the unit's view, which
// shows the notices (DamageReceived, DamageDealt, Die) and answers the requests: move the unit
// and report when the move has ended (MovingRequested by duration in seconds,
// MovingWithSpeedRequested at world units per second), and give the unit's centre in world
// space (CenterRequested). Models are shared: the field's unit, a striker's Target and pictures
// still running may all hold one.
class IUnitViewModel : public Orvelt::MVVM::IViewModel {
public:
    using DamageReceivedEvent = UnitEvent<void(float damage)>;
    using DamageDealtEvent = UnitEvent<void(float damage, const std::shared_ptr<IUnitViewModel>& target)>;
    using MovingRequestedEvent = UnitEvent<Engine::Task<>(Engine::Vector3 position, float time)>;
    using MovingWithSpeedRequestedEvent = UnitEvent<Engine::Task<>(Engine::Vector3 position, float speed)>;
    using CenterRequestedEvent = UnitEvent<Engine::Vector3()>;
    using DieEvent = UnitEvent<void()>;

    // The unit's centre as a world position, as the view reports it; zero without a view.
    virtual Engine::Vector3 Center() const = 0;
    virtual std::string Header() const = 0;
    // The unit this one strikes, or null.
    virtual std::shared_ptr<IUnitViewModel> Target() const = 0;
    // Current and full hit points; a subscriber gets the current value at once.
    virtual const Engine::IReadOnlyReactiveProperty<float>& HitPoints() const = 0;
    virtual const Engine::IReadOnlyReactiveProperty<float>& FullHitPoints() const = 0;
    // Hit points above 0; exactly 0 is dead.
    virtual bool IsAlive() const = 0;

    // The events, for adding and removing handlers; only the model raises them.
    virtual DamageReceivedEvent::View& DamageReceived() = 0;
    virtual DamageDealtEvent::View& DamageDealt() = 0;
    virtual MovingRequestedEvent::View& MovingRequested() = 0;
    virtual MovingWithSpeedRequestedEvent::View& MovingWithSpeedRequested() = 0;
    virtual CenterRequestedEvent::View& CenterRequested() = 0;
    virtual DieEvent::View& Die() = 0;

    // Completes when the view has moved the unit to `position` in `time` seconds.
    virtual Engine::Task<> MoveTo(Engine::Vector3 position, float time) = 0;
    // Completes when the view has moved the unit to `position` at `speed` units per second.
    virtual Engine::Task<> MoveWithSpeed(Engine::Vector3 position, float speed) = 0;
    virtual void AllowAttack(bool isAllowed) = 0;
    // The only way damage reaches a unit.
    virtual void ReceiveDamage(float damage) = 0;
    // Starts the unit's own loops and returns at once.
    virtual void Initialize() = 0;
    // Ends the unit's loops; damage, moves and the properties keep working.
    virtual void DeInitialize() = 0;
};

// Keeps a unit model's events and hands listeners only their views; the model deriving from it
// raises them.
class UnitViewModelEvents : public IUnitViewModel {
public:
    DamageReceivedEvent::View& DamageReceived() final { return _damageReceived; }
    DamageDealtEvent::View& DamageDealt() final { return _damageDealt; }
    MovingRequestedEvent::View& MovingRequested() final { return _movingRequested; }
    MovingWithSpeedRequestedEvent::View& MovingWithSpeedRequested() final { return _movingWithSpeedRequested; }
    CenterRequestedEvent::View& CenterRequested() final { return _centerRequested; }
    DieEvent::View& Die() final { return _die; }

protected:
    DamageReceivedEvent _damageReceived;
    DamageDealtEvent _damageDealt;
    MovingRequestedEvent _movingRequested;
    MovingWithSpeedRequestedEvent _movingWithSpeedRequested;
    CenterRequestedEvent _centerRequested;
    DieEvent _die;
};

}  // namespace Pellmar::GamePlay
