// Cost of one frame of unit combat models (regeneration, attack timing, strikes, target holds)
// with 10, 100 and 1,000 enemies on a field against one hero, and the heap allocations made per
// frame once every unit fights (expected 0: waits live in the flows' frames).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/reactive/ReactiveCollection.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/tasks/Scheduler.h"
#include "game/battle/GameFieldUnit.h"
#include "game/battle/IGameField.h"
#include "game/battle/units/UnitViewModel.h"

namespace {

using Pellmar::GamePlay::GameFieldUnit;
using Pellmar::GamePlay::UnitViewModel;

constexpr float FrameTime = 1.0f / 60.0f;

class Stats final : public Pellmar::GamePlay::IStatsProvider {
public:
    Stats(float hitPoints, float attackSpeed) : _hitPoints(hitPoints), _attackSpeed(attackSpeed) {}
    float Attack() const override { return 1.0f; }
    float HitPoints() const override { return _hitPoints; }
    float AttackSpeed() const override { return _attackSpeed; }
    float CriticalHitChance() const override { return 25.0f; }
    float CriticalHitDamage() const override { return 50.0f; }
    float HitPointsRecovery() const override { return 5.0f; }
    std::string Header() const override { return {}; }

private:
    float _hitPoints;
    float _attackSpeed;
};

// Every enemy stands inside the zone, so the hero holds the first as its target.
class Field final : public Pellmar::GamePlay::IGameField {
public:
    Engine::ReactiveProperty<std::shared_ptr<GameFieldUnit>> PlayerUnit;
    Engine::ReactiveCollection<std::shared_ptr<GameFieldUnit>> EnemyUnits;

    Engine::GameObject* End() const override { return nullptr; }
    Pellmar::GamePlay::ScrollingBackground* Background() const override { return nullptr; }
    Pellmar::GamePlay::PartyLayout* PlayerParty() const override { return nullptr; }
    Pellmar::GamePlay::PartyLayout* EnemiesParty() const override { return nullptr; }
    const Engine::IReadOnlyReactiveProperty<std::shared_ptr<GameFieldUnit>>& Player() const override {
        return PlayerUnit;
    }
    const Engine::IReadOnlyReactiveCollection<std::shared_ptr<GameFieldUnit>>& Enemies() const override {
        return EnemyUnits;
    }
    const Engine::BoxCollider2D* BattleZone() const override { return nullptr; }
    Engine::GameObject* Start() const override { return nullptr; }
    bool IsInBattleZone(const GameFieldUnit&) const override { return true; }
};

std::shared_ptr<GameFieldUnit> MakeUnit(const std::shared_ptr<UnitViewModel>& model) {
    return std::make_shared<GameFieldUnit>(model, std::shared_ptr<Orvelt::MVVM::IViewLogic>());
}

void BM_UnitFrame(benchmark::State& state) {
    const auto enemies = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    runtime.Service<Engine::Scheduler>();
    runtime.Service<Engine::Random>().Seed(1);
    Field field;
    // Hit points that last far longer than a run: nobody dies, so the work stays the same frame after frame.
    auto hero = std::make_shared<UnitViewModel>(std::make_shared<Stats>(1e7f, 6.0f), field, true);
    field.PlayerUnit.SetValue(MakeUnit(hero));
    std::vector<std::shared_ptr<UnitViewModel>> models{hero};
    for (int i = 0; i < enemies; ++i) {
        // Speeds spread over 1 to 4 strikes a second, so strikes fall on different frames.
        auto enemy = std::make_shared<UnitViewModel>(std::make_shared<Stats>(1e7f, 1.0f + static_cast<float>(i % 4)),
                                                     field, false);
        field.EnemyUnits.Add(MakeUnit(enemy));
        models.push_back(enemy);
    }
    for (const auto& model : models) {
        model->AllowAttack(true);
        model->Initialize();
    }
    for (int i = 0; i < 120; ++i) runtime.Step(FrameTime);  // warm: every unit has found its target
    const std::size_t allocationsBefore = Bench::AllocationCount();
    for (auto _ : state) runtime.Step(FrameTime);
    const std::size_t allocations = Bench::AllocationCount() - allocationsBefore;
    if (hero->Target() == nullptr) state.SkipWithError("the hero holds no target");
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(models.size()));
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    for (const auto& model : models) model->DeInitialize();
}

}  // namespace

BENCHMARK(BM_UnitFrame)->Arg(10)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
