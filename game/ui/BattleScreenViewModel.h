#pragma once

#include <memory>

#include "engine/scene/ObjectRef.h"
#include "game/battle/scenes/Battle.h"
#include "game/ui/IBattleScreenViewModel.h"

namespace Pellmar::GamePlay {
class IAbilityRunner;
}
namespace Pellmar::MetaGame {
class Player;
}

namespace Pellmar::UI {

// The battle screen's view model over the player, the battle and the ability runner. It
// relays the battle's EnemyDied from its construction until Dispose or its destruction.
class BattleScreenViewModel final : public IBattleScreenViewModel {
public:
    // Throws Engine::Exception for a null player or runner, or a wallet without "soft".
    BattleScreenViewModel(std::shared_ptr<MetaGame::Player> player, GamePlay::Battle& battle,
                          std::shared_ptr<GamePlay::IAbilityRunner> runner);
    ~BattleScreenViewModel() override;
    BattleScreenViewModel(const BattleScreenViewModel&) = delete;
    BattleScreenViewModel& operator=(const BattleScreenViewModel&) = delete;

    const std::shared_ptr<ICurrencyViewModel>& CurrencyViewModel() const override { return _currencyViewModel; }
    std::vector<std::shared_ptr<IStatItemViewModel>> StatsViewModels() const override;
    const std::shared_ptr<IAbilityPanelViewModel>& AbilityPanelViewModel() const override {
        return _abilityPanelViewModel;
    }
    EnemyDiedEvent& EnemyDied() override { return _enemyDied; }
    // Stops relaying the battle's notices (again: nothing).
    void Dispose() override;

private:
    void OnEnemyDied(std::shared_ptr<GamePlay::GameField::Unit> unit);

    std::shared_ptr<ICurrencyViewModel> _currencyViewModel;
    std::shared_ptr<IAbilityPanelViewModel> _abilityPanelViewModel;
    EnemyDiedEvent _enemyDied;
    Engine::ObjectRef<GamePlay::Battle> _battle;
    std::shared_ptr<GamePlay::IAbilityRunner> _runner;
    std::shared_ptr<MetaGame::Player> _player;
    Engine::EventHandlerId _battleEnemyDied = 0;
};

}  // namespace Pellmar::UI
