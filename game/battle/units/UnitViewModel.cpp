#include "game/battle/units/UnitViewModel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <coroutine>
#include <exception>
#include <utility>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"

namespace Pellmar::GamePlay {

namespace {

// A delay that reports the model's stop as false instead of failing, so a stopped loop ends
// quietly (a cancelled wait would count as a failure of the forgotten flow). After a false
// resume the loop must not touch its model: it may be gone. It reads the loop's own token (which
// lives in the loop's frame) rather than a copy: every copy is a count on the token's state.
// The delay fails only for a cancelled token, so that is asked first: every dead unit's loop
// ends here, and a thrown cancellation costs allocations.
class DelayOrStop {
public:
    DelayOrStop(const Engine::CancellationToken& token, int milliseconds)
        : _token(token), _inner(milliseconds, token) {}

    bool await_ready() { return _inner.await_ready(); }
    template <class TPromise>
    void await_suspend(std::coroutine_handle<TPromise> handle) {
        _inner.await_suspend(handle);
    }
    bool await_resume() {
        if (_token.IsCancellationRequested()) return false;
        _inner.await_resume();
        return true;
    }

private:
    const Engine::CancellationToken& _token;
    Engine::DelayAwaiter _inner;
};

// The next frame, or false once the model's stop is requested. The same as a next-frame wait
// given the token: that one fails at the call when the token is already cancelled, and otherwise
// resumes in the next pass in its turn whatever the token says. A wait without a token is never
// polled, so the pass need not read the token's state of every waiting unit each frame; the
// loop reads it once, when it runs anyway.
class NextFrameOrStop {
public:
    explicit NextFrameOrStop(const Engine::CancellationToken& token) : _token(token) {}

    bool await_ready() noexcept { return _token.IsCancellationRequested(); }
    template <class TPromise>
    void await_suspend(std::coroutine_handle<TPromise> handle) {
        _inner.await_suspend(handle);
    }
    bool await_resume() const noexcept { return !_token.IsCancellationRequested(); }

private:
    const Engine::CancellationToken& _token;
    Engine::BasicNextFrameAwaiter<false> _inner;
};

// Keep these waits in named locals: with GCC 12 a temporary awaiter awaited inside an if
// condition was seen to resume a dead handle.

// Clears the moving flag however the move ends.
class MovingFlag {
public:
    explicit MovingFlag(bool& flag) : _flag(flag) { _flag = true; }
    ~MovingFlag() { _flag = false; }
    MovingFlag(const MovingFlag&) = delete;
    MovingFlag& operator=(const MovingFlag&) = delete;

private:
    bool& _flag;
};

std::shared_ptr<IStatsProvider> RequireProvider(std::shared_ptr<IStatsProvider> provider) {
    if (!provider) throw Engine::Exception("A unit model needs a stats provider.");
    return provider;
}

}  // namespace

UnitViewModel::UnitViewModel(std::shared_ptr<IStatsProvider> statsProvider, IGameField& gameField, bool isPlayer)
    : _gameField(gameField),
      _statsProvider(RequireProvider(std::move(statsProvider))),
      _isPlayer(isPlayer),
      _hitPoints(_statsProvider->HitPoints()),
      _fullHitPoints(_statsProvider->HitPoints()) {}

UnitViewModel::~UnitViewModel() {
    try {
        _stop.Cancel();
    } catch (...) {
        // Nothing registers callbacks on this source; a failure here has nobody to go to.
    }
}

Engine::Vector3 UnitViewModel::Center() const {
    const std::optional<Engine::Vector3> center = _centerRequested.Request();
    return center ? *center : Engine::Vector3::Zero();
}

std::string UnitViewModel::Header() const { return _statsProvider->Header(); }

Engine::Task<> UnitViewModel::MoveTo(Engine::Vector3 position, float time) {
    return RequestMove(_movingRequested, position, time);
}

Engine::Task<> UnitViewModel::MoveWithSpeed(Engine::Vector3 position, float speed) {
    return RequestMove(_movingWithSpeedRequested, position, speed);
}

template <class TEvent>
Engine::Task<> UnitViewModel::RequestMove(TEvent& request, Engine::Vector3 position, float value) {
    // A view that drops its last hold on the model while the move runs must not free it under us.
    const std::shared_ptr<UnitViewModel> self = weak_from_this().lock();
    // A corpse stays where it fell.
    if (!IsAlive() || request.Empty()) co_return;
    const MovingFlag moving(_isMoving);
    std::optional<Engine::Task<>> move = request.Request(position, value);
    if (move) co_await std::move(*move);
}

void UnitViewModel::ReceiveDamage(float damage) {
    // Held through the handlers, which may drop the unit. Taken straight from the model's own
    // weak pointer: a copy of it first would be two more atomic counts on every hit.
    const std::shared_ptr<UnitViewModel> self = shared_from_this();
    float hitPoints = _hitPoints.Value();
    _damageReceived.Notify("DamageReceived", damage);
    hitPoints -= damage;
    if (hitPoints <= 0.0f) {
        _die.Notify("Die");
        hitPoints = 0.0f;
    }
    StoreHitPoints(hitPoints);
}

void UnitViewModel::Initialize() {
    if (_initialized) throw Engine::Exception("A unit model is initialised only once.");
    _initialized = true;
    if (_stop.IsCancellationRequested()) return;
    const Engine::CancellationToken token = _stop.Token();
    Engine::Forget(RunTick(token));
    Engine::Forget(RunCombat(token));
}

void UnitViewModel::DeInitialize() { _stop.Cancel(); }

std::optional<int> UnitViewModel::AttackIntervalMilliseconds(float attackSpeed) {
    if (!(attackSpeed > 0.0f)) return std::nullopt;
    const float quotient = 1000.0f / attackSpeed;
    if (!std::isfinite(quotient) || quotient >= 2147483648.0f) return INT_MAX;
    // Explicit half-to-even, independent of the floating-point environment.
    const double value = quotient;
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double rounded = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) rounded = floor + 1.0;
    return rounded >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(rounded);
}

Engine::Task<> UnitViewModel::RunTick(Engine::CancellationToken token) {
    while (IsAlive()) {
        RecoverHitPoints();
        NextFrameOrStop wait(token);
        if (!co_await wait) co_return;
    }
}

Engine::Task<> UnitViewModel::RunCombat(Engine::CancellationToken token) {
    co_await FindTarget(token);
    if (token.IsCancellationRequested()) co_return;
    co_await RunAttack(token);
}

Engine::Task<> UnitViewModel::FindTarget(Engine::CancellationToken token) {
    while (true) {
        ChooseTarget();
        NextFrameOrStop wait(token);
        if (!co_await wait) co_return;
        if (!_target.expired()) co_return;
    }
}

Engine::Task<> UnitViewModel::RunAttack(Engine::CancellationToken token) {
    while (IsAlive()) {
        std::shared_ptr<IUnitViewModel> target = _target.lock();
        if (!target || !target->IsAlive()) {
            _target.reset();
            target.reset();
            co_await FindTarget(token);
            if (token.IsCancellationRequested()) co_return;
            target = _target.lock();
        }
        const std::optional<int> interval = AttackIntervalMilliseconds(_statsProvider->AttackSpeed());
        // The unit's own life is checked too: it may have died during the search.
        if (interval && !_isMoving && _isAttackAllowed && IsAlive() && target && target->IsAlive()) Attack(target);
        target.reset();
        if (interval) {
            DelayOrStop wait(token, *interval);
            if (!co_await wait) co_return;
        } else {
            NextFrameOrStop wait(token);
            if (!co_await wait) co_return;
        }
    }
}

void UnitViewModel::RecoverHitPoints() {
    const float hitPoints = _hitPoints.Value();
    const float full = _fullHitPoints.Value();
    if (!(hitPoints < full)) return;
    const float deltaTime = Engine::Runtime::Current().Loop().DeltaTime();
    const float recovered = hitPoints + _statsProvider->HitPointsRecovery() * deltaTime;
    StoreHitPoints(std::min(std::max(recovered, 0.0f), full));
}

void UnitViewModel::ChooseTarget() {
    if (_isPlayer) {
        const auto& enemies = _gameField.Enemies();
        // By index, holding each unit: the zone test asks the enemy's view, which must not be
        // able to pull the unit from under us.
        for (std::size_t i = 0; i < enemies.Count(); ++i) {
            const std::shared_ptr<GameFieldUnit> unit = enemies.At(i);
            if (unit && _gameField.IsInBattleZone(*unit)) {
                _target = unit->ViewModel;
                return;
            }
        }
        return;
    }
    const std::shared_ptr<GameFieldUnit>& player = _gameField.Player().Value();
    if (player) {
        _target = player->ViewModel;
    } else {
        _target.reset();
    }
}

void UnitViewModel::Attack(const std::shared_ptr<IUnitViewModel>& target) {
    const int roll = Engine::Runtime::Current().Service<Engine::Random>().Range(0, 101);
    float bonus = 0.0f;
    if (_statsProvider->CriticalHitChance() > static_cast<float>(roll)) {
        bonus = _statsProvider->Attack() * _statsProvider->CriticalHitDamage() / 100.0f;
    }
    const float damage = bonus + _statsProvider->Attack();
    target->ReceiveDamage(damage);
    _damageDealt.Notify("DamageDealt", damage, target);
}

void UnitViewModel::StoreHitPoints(float hitPoints) {
    // A failing hit-point subscriber (a health bar) must not end the striker's loop or a
    // scenario's damage pass; the value is stored before subscribers run.
    try {
        _hitPoints.SetValue(hitPoints);
    } catch (...) {
        Engine::Log::Error("HitPoints subscriber failed: " + Engine::DescribeException(std::current_exception()));
    }
}

}  // namespace Pellmar::GamePlay
