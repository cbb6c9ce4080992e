#pragma once

// Test kit for the battle: a fresh engine stepped with a fixed frame time, a fake battlefield,
// scripted stats, a stand-in unit view and recorders of what a unit model says. Header-only; only
// game tests include it.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/math/Vector3.h"
#include "engine/reactive/ReactiveCollection.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"
#include "game/battle/GameFieldUnit.h"
#include "game/battle/IGameField.h"
#include "game/battle/IUnitViewModel.h"
#include "game/metagame/IStatsProvider.h"

namespace Support {

// One engine per test: its runtime (with the scheduler made first, so unobserved failures are
// counted), the random source seeded, frames of a fixed length, and the log captured from before
// the runtime starts until after it has gone.
class BattleHarness {
public:
    explicit BattleHarness(float frameTime = 0.25f, std::uint64_t seed = 1) : _frameTime(frameTime) {
        _runtime.Service<Engine::Scheduler>();
        _runtime.Service<Engine::Random>().Seed(seed);
    }

    Engine::Runtime& Runtime() { return _runtime; }
    Engine::Random& Random() { return _runtime.Service<Engine::Random>(); }
    Engine::Scheduler& Scheduler() { return _runtime.Service<Engine::Scheduler>(); }
    float FrameTime() const { return _frameTime; }
    // Frames run so far; while a frame runs, its number (the first is 1).
    std::uint64_t Frame() const { return _frame; }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++_frame;
            _runtime.Step(_frameTime);
        }
    }

    // Steps frames until `done` holds (asked before each frame, so 0 when it already holds) and
    // returns how many ran. Fails the test and returns nullopt when `maxFrames` ran first: the
    // battle never ends by itself, so every wait in a test needs a cap.
    std::optional<int> RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int frames = 0; frames <= maxFrames; ++frames) {
            if (done()) return frames;
            if (frames == maxFrames) break;
            Step();
        }
        ADD_FAILURE() << "condition not reached within " << maxFrames << " frames";
        return std::nullopt;
    }

    const Engine::Log::Capture& Log() const { return _log; }
    // Error lines of the log, for asserting that a run was clean.
    std::vector<std::string> Errors() const {
        std::vector<std::string> errors;
        for (const auto& entry : _log.Entries()) {
            if (entry.Level == Engine::LogLevel::Error) errors.push_back(entry.Message);
        }
        return errors;
    }

private:
    Engine::Log::Capture _log;
    Engine::Runtime _runtime;
    float _frameTime;
    std::uint64_t _frame = 0;
};

// Stats set by the test; any value can be made to throw.
class ScriptedStats final : public Pellmar::GamePlay::IStatsProvider {
public:
    float AttackValue = 10.0f;
    float HitPointsValue = 100.0f;
    float AttackSpeedValue = 1.0f;
    float CriticalHitChanceValue = 0.0f;
    float CriticalHitDamageValue = 0.0f;
    float HitPointsRecoveryValue = 0.0f;
    std::string HeaderValue;
    // Names of the values that throw ("AttackSpeed", ...).
    std::vector<std::string> Failing;

    float Attack() const override { return Read("Attack", AttackValue); }
    float HitPoints() const override { return Read("HitPoints", HitPointsValue); }
    float AttackSpeed() const override { return Read("AttackSpeed", AttackSpeedValue); }
    float CriticalHitChance() const override { return Read("CriticalHitChance", CriticalHitChanceValue); }
    float CriticalHitDamage() const override { return Read("CriticalHitDamage", CriticalHitDamageValue); }
    float HitPointsRecovery() const override { return Read("HitPointsRecovery", HitPointsRecoveryValue); }
    std::string Header() const override { return HeaderValue; }

private:
    float Read(const std::string& name, float value) const {
        for (const auto& failing : Failing) {
            if (failing == name) throw Engine::Exception("No stat " + name + ".");
        }
        return value;
    }
};

// A battlefield without a scene: a hero slot and an ordered list of enemies. The battle zone is a
// box tested against each unit's Center (its view's answer); every query is counted.
class FakeGameField final : public Pellmar::GamePlay::IGameField {
public:
    using Unit = Pellmar::GamePlay::GameFieldUnit;

    Engine::ReactiveProperty<std::shared_ptr<Unit>> PlayerUnit;
    Engine::ReactiveCollection<std::shared_ptr<Unit>> EnemyUnits;
    Engine::Vector3 ZoneMin{-5.0f, -5.0f, -1.0f};
    Engine::Vector3 ZoneMax{5.0f, 5.0f, 1.0f};
    mutable int ZoneQueries = 0;

    Engine::GameObject* End() const override { return nullptr; }
    Pellmar::GamePlay::ScrollingBackground* Background() const override { return nullptr; }
    Pellmar::GamePlay::PartyLayout* PlayerParty() const override { return nullptr; }
    Pellmar::GamePlay::PartyLayout* EnemiesParty() const override { return nullptr; }
    const Engine::IReadOnlyReactiveProperty<std::shared_ptr<Unit>>& Player() const override { return PlayerUnit; }
    const Engine::IReadOnlyReactiveCollection<std::shared_ptr<Unit>>& Enemies() const override { return EnemyUnits; }
    const Engine::BoxCollider2D* BattleZone() const override { return nullptr; }
    Engine::GameObject* Start() const override { return nullptr; }

    bool IsInBattleZone(const Unit& unit) const override {
        ++ZoneQueries;
        const Engine::Vector3 p = unit.ViewModel->Center();
        return p.X >= ZoneMin.X && p.X <= ZoneMax.X && p.Y >= ZoneMin.Y && p.Y <= ZoneMax.Y && p.Z >= ZoneMin.Z &&
               p.Z <= ZoneMax.Z;
    }
};

// A field unit over `model` with no view logic.
inline std::shared_ptr<Pellmar::GamePlay::GameFieldUnit> MakeFieldUnit(
    std::shared_ptr<Pellmar::GamePlay::IUnitViewModel> model) {
    return std::make_shared<Pellmar::GamePlay::GameFieldUnit>(std::move(model),
                                                              std::shared_ptr<Orvelt::MVVM::IViewLogic>());
}

// Stands in for a unit's view: answers CenterRequested with Position and carries out moves, each
// taking MoveFrames frames and then landing on its target (or failing when FailMoves is set).
// Removes its handlers when destroyed, if the model is still there. A move under way must not
// outlive the view.
class FakeUnitView {
public:
    explicit FakeUnitView(const std::shared_ptr<Pellmar::GamePlay::IUnitViewModel>& model,
                          Engine::Vector3 position = {})
        : Position(position), _model(model) {
        _center = model->CenterRequested().Add([this] { return Position; });
        _move = model->MovingRequested().Add(
            [this](Engine::Vector3 target, float time) { return Move("MoveTo", target, time); });
        _moveWithSpeed = model->MovingWithSpeedRequested().Add(
            [this](Engine::Vector3 target, float speed) { return Move("MoveWithSpeed", target, speed); });
    }
    ~FakeUnitView() {
        const auto model = _model.lock();
        if (!model) return;
        model->CenterRequested().Remove(_center);
        model->MovingRequested().Remove(_move);
        model->MovingWithSpeedRequested().Remove(_moveWithSpeed);
    }
    FakeUnitView(const FakeUnitView&) = delete;
    FakeUnitView& operator=(const FakeUnitView&) = delete;

    Engine::Vector3 Position;
    int MoveFrames = 2;
    bool FailMoves = false;
    // "MoveTo x,y,z value", one line per move requested.
    std::vector<std::string> Moves;

private:
    Engine::Task<> Move(std::string kind, Engine::Vector3 target, float value) {
        std::ostringstream line;
        line << kind << ' ' << target.X << ',' << target.Y << ',' << target.Z << ' ' << value;
        Moves.push_back(line.str());
        const bool fail = FailMoves;
        for (int i = 0; i < MoveFrames; ++i) co_await Engine::NextFrame();
        if (fail) throw Engine::Exception("The move failed.");
        Position = target;
    }

    std::weak_ptr<Pellmar::GamePlay::IUnitViewModel> _model;
    Engine::EventHandlerId _center = 0;
    Engine::EventHandlerId _move = 0;
    Engine::EventHandlerId _moveWithSpeed = 0;
};

// Writes down, with the frame it happened in, every notice of a unit model and every change of
// its hit points: "3 DamageReceived 10", "3 Die", "3 HitPoints 0", "4 DamageDealt 15". The hit
// points' current value at subscription is not written. Unsubscribes when destroyed (if the model
// is still there).
class UnitRecorder {
public:
    UnitRecorder(const std::shared_ptr<Pellmar::GamePlay::IUnitViewModel>& model, const BattleHarness& harness)
        : _model(model), _harness(harness) {
        _received = model->DamageReceived().Add([this](float damage) { Write("DamageReceived", damage); });
        _dealt =
            model->DamageDealt().Add([this](float damage, const std::shared_ptr<Pellmar::GamePlay::IUnitViewModel>&) {
                Write("DamageDealt", damage);
            });
        _die = model->Die().Add([this] { Write("Die"); });
        bool first = true;
        _hitPoints = model->HitPoints().Subscribe([this, first](float value) mutable {
            if (first) {
                first = false;
                return;
            }
            Write("HitPoints", value);
        });
    }
    ~UnitRecorder() {
        const auto model = _model.lock();
        if (!model) return;
        model->DamageReceived().Remove(_received);
        model->DamageDealt().Remove(_dealt);
        model->Die().Remove(_die);
    }
    UnitRecorder(const UnitRecorder&) = delete;
    UnitRecorder& operator=(const UnitRecorder&) = delete;

    const std::vector<std::string>& Lines() const { return _lines; }
    // The lines without their frame numbers.
    std::vector<std::string> Events() const {
        std::vector<std::string> events;
        for (const auto& line : _lines) events.push_back(line.substr(line.find(' ') + 1));
        return events;
    }
    // Frames of the lines that start with `name`.
    std::vector<std::uint64_t> FramesOf(const std::string& name) const {
        std::vector<std::uint64_t> frames;
        for (std::size_t i = 0; i < _lines.size(); ++i) {
            if (_names[i] == name) frames.push_back(_frames[i]);
        }
        return frames;
    }
    // Values of the lines that start with `name`.
    std::vector<float> ValuesOf(const std::string& name) const {
        std::vector<float> values;
        for (std::size_t i = 0; i < _lines.size(); ++i) {
            if (_names[i] == name) values.push_back(_values[i]);
        }
        return values;
    }
    void Clear() {
        _lines.clear();
        _names.clear();
        _frames.clear();
        _values.clear();
    }

private:
    void Write(const std::string& name, std::optional<float> value = std::nullopt) {
        std::ostringstream line;
        line << _harness.Frame() << ' ' << name;
        if (value) line << ' ' << *value;
        _lines.push_back(line.str());
        _names.push_back(name);
        _frames.push_back(_harness.Frame());
        _values.push_back(value.value_or(0.0f));
    }

    std::weak_ptr<Pellmar::GamePlay::IUnitViewModel> _model;
    const BattleHarness& _harness;
    Engine::EventHandlerId _received = 0;
    Engine::EventHandlerId _dealt = 0;
    Engine::EventHandlerId _die = 0;
    std::unique_ptr<Engine::IDisposable> _hitPoints;
    std::vector<std::string> _lines;
    std::vector<std::string> _names;
    std::vector<std::uint64_t> _frames;
    std::vector<float> _values;
};

}  // namespace Support
