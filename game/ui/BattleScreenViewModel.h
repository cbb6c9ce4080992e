#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "game/ui/IBattleScreenViewModel.h"

namespace Pellmar::GamePlay {
class IAbilityRunner;
}
namespace Pellmar::MetaGame {
class Player;
}

namespace Pellmar::UI {

// The battle screen's view model over the player, the battle's death notice and the ability
// runner. It relays the notice from its construction until Dispose or its destruction; the
// notice's owner outlives it or disposes it before going (the battle does).
class BattleScreenViewModel final : public IBattleScreenViewModel {
public:
    // A wave enemy's death as the battle tells it (Battle::EnemyDied).
    using BattleEnemyDied = Engine::EventView<std::shared_ptr<GamePlay::GameFieldUnit>>;

    // Throws Engine::Exception for a null player or runner, or a wallet without "soft".
    BattleScreenViewModel(std::shared_ptr<MetaGame::Player> player, BattleEnemyDied& battleEnemyDied,
                          std::shared_ptr<GamePlay::IAbilityRunner> runner);
    ~BattleScreenViewModel() override;
    BattleScreenViewModel(const BattleScreenViewModel&) = delete;
    BattleScreenViewModel& operator=(const BattleScreenViewModel&) = delete;

    const std::shared_ptr<ICurrencyViewModel>& CurrencyViewModel() const override { return _currencyViewModel; }
    std::vector<std::shared_ptr<IStatItemViewModel>> StatsViewModels() const override;
    const std::shared_ptr<IAbilityPanelViewModel>& AbilityPanelViewModel() const override {
        return _abilityPanelViewModel;
    }
    EnemyDiedEventView& EnemyDied() override { return _enemyDied; }
    // Stops relaying the battle's notices (again: nothing).
    void Dispose() override;

private:
    void OnEnemyDied(std::shared_ptr<GamePlay::GameFieldUnit> unit);

    std::shared_ptr<ICurrencyViewModel> _currencyViewModel;
    std::shared_ptr<IAbilityPanelViewModel> _abilityPanelViewModel;
    EnemyDiedEvent _enemyDied;
    // Null once disposed.
    BattleEnemyDied* _battleEnemyDied;
    std::shared_ptr<GamePlay::IAbilityRunner> _runner;
    std::shared_ptr<MetaGame::Player> _player;
    Engine::EventHandlerId _relay = 0;
};

}  // namespace Pellmar::UI
