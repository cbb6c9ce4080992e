#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/reactive/ReactiveProperty.h"
#include "engine/tasks/Cancellation.h"
#include "game/battle/IGameField.h"
#include "game/battle/IUnitViewModel.h"
#include "game/metagame/IStatsProvider.h"

namespace Pellmar::GamePlay {

// The combat model of one unit (hero, wave enemy or boss): hit points that regenerate every
// frame, a target chosen from the field, strikes at the rhythm of the attack speed with a chance
// of critical hits, damage and death. It never touches the scene: it asks its view to move the
// unit and to report its centre, and tells it of hits, strikes and death through its events.
//
// Full and starting hit points are read from the stats provider once, at construction; every
// other value at each use. Own it with a shared_ptr (the field's unit, strikers and pictures share
// it). Initialize starts the loops, which run on the engine's scheduler (a Runtime must be
// running) and end when the unit dies, when DeInitialize is called or when the model is destroyed.
// The field must outlive the model's loops.
class UnitViewModel final : public UnitViewModelEvents, public std::enable_shared_from_this<UnitViewModel> {
public:
    // Throws Engine::Exception for a null stats provider.
    UnitViewModel(std::shared_ptr<IStatsProvider> statsProvider, IGameField& gameField, bool isPlayer);
    ~UnitViewModel() override;
    UnitViewModel(const UnitViewModel&) = delete;
    UnitViewModel& operator=(const UnitViewModel&) = delete;

    Engine::Vector3 Center() const override;
    std::string Header() const override;
    std::shared_ptr<IUnitViewModel> Target() const override { return _target.lock(); }
    const Engine::IReadOnlyReactiveProperty<float>& HitPoints() const override { return _hitPoints; }
    const Engine::IReadOnlyReactiveProperty<float>& FullHitPoints() const override { return _fullHitPoints; }
    bool IsAlive() const override { return _hitPoints.Value() > 0.0f; }

    // A dead unit, or one without a view, completes at once without moving. While the view's
    // move runs the unit does not strike; any move that ends, also by failure, lets it strike
    // again. A failure of the view's move fails the returned task.
    Engine::Task<> MoveTo(Engine::Vector3 position, float time) override;
    Engine::Task<> MoveWithSpeed(Engine::Vector3 position, float speed) override;
    void AllowAttack(bool isAllowed) override { _isAttackAllowed = isAllowed; }
    // Raises DamageReceived, subtracts the damage, raises Die when nothing is left (hit points
    // become 0; a dead unit hit again dies again), then stores the hit points. The model must be
    // held by a shared pointer: std::bad_weak_ptr otherwise.
    void ReceiveDamage(float damage) override;
    // Starts regeneration at once, then the target search and after it the attack loop. Throws
    // Engine::Exception when called a second time.
    void Initialize() override;
    void DeInitialize() override;

    // The wait after a strike for `attackSpeed` strikes per second: 1000 / attackSpeed computed
    // in single precision and rounded to whole milliseconds, halves to even (80 gives 12). None
    // for a speed of 0, below 0 or not a number: such a unit never strikes and looks at its
    // speed again every frame. A wait too long for an int is the longest int.
    static std::optional<int> AttackIntervalMilliseconds(float attackSpeed);

private:
    Engine::Task<> RunTick(Engine::CancellationToken token);
    Engine::Task<> RunCombat(Engine::CancellationToken token);
    Engine::Task<> FindTarget(Engine::CancellationToken token);
    Engine::Task<> RunAttack(Engine::CancellationToken token);
    template <class TEvent>
    Engine::Task<> RequestMove(TEvent& request, Engine::Vector3 position, float value);

    void RecoverHitPoints();
    void ChooseTarget();
    // Strikes `target` (the current target, alive) once.
    void Attack(const std::shared_ptr<IUnitViewModel>& target);
    void StoreHitPoints(float hitPoints);

    // A strike reads the target, the stats, the flags and the hit points: declared side by
    // side, they share the model's third and fourth cache lines.
    IGameField& _gameField;
    std::weak_ptr<IUnitViewModel> _target;
    const std::shared_ptr<IStatsProvider> _statsProvider;
    const bool _isPlayer;
    bool _isMoving = false;
    bool _isAttackAllowed = false;
    bool _initialized = false;
    Engine::ReactiveProperty<float> _hitPoints;
    Engine::ReactiveProperty<float> _fullHitPoints;
    // Cancelled by DeInitialize and by the destructor: every loop stops at its next step.
    Engine::CancellationSource _stop;
};

}  // namespace Pellmar::GamePlay
