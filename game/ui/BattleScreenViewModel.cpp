/*
 * Supplies the battle screen with its child view models and passes the battle's death notices on
 * to it. The currency and ability panel view models are built once in the constructor and shared,
 * while stat rows are built anew on request. The constructor also registers OnEnemyDied with the
 * battle's event, and Dispose takes that registration back.
 */
#include "game/ui/BattleScreenViewModel.h"

#include "engine/core/Exception.h"
#include "game/battle/IAbilityRunner.h"
#include "game/metagame/CurrencyType.h"
#include "game/metagame/Player.h"
#include "game/ui/AbilityPanelViewModel.h"
#include "game/ui/CurrencyViewModel.h"
#include "game/ui/StatItemViewModel.h"

namespace Pellmar::UI {

BattleScreenViewModel::BattleScreenViewModel(std::shared_ptr<MetaGame::Player> player, BattleEnemyDied& battleEnemyDied,
                                             std::shared_ptr<GamePlay::IAbilityRunner> runner)
    : _battleEnemyDied(&battleEnemyDied), _runner(std::move(runner)), _player(std::move(player)) {
    // Checked before the body goes on to use the player's wallet.
    if (!_player) throw Engine::Exception("The battle screen needs a player.");
    if (!_runner) throw Engine::Exception("The battle screen needs an ability runner.");
    _currencyViewModel = std::make_shared<UI::CurrencyViewModel>(
        _player->Money().Currencies().At(MetaGame::ToStringId(MetaGame::CurrencyType::Soft)));
    _abilityPanelViewModel = std::make_shared<UI::AbilityPanelViewModel>(_player, _runner);
    // Registered last on purpose: if an earlier step throws, the destructor never runs, and a
    // handler added before it would be left pointing at a destroyed object.
    _relay = battleEnemyDied.Add(this, &BattleScreenViewModel::OnEnemyDied);
}

BattleScreenViewModel::~BattleScreenViewModel() { Dispose(); }

std::vector<std::shared_ptr<IStatItemViewModel>> BattleScreenViewModel::StatsViewModels() const {
    std::vector<std::shared_ptr<IStatItemViewModel>> rows;
    for (const auto& stat : _player->Stats()) rows.push_back(std::make_shared<StatItemViewModel>(stat, _player));
    return rows;
}

// The pointer doubles as the disposed flag, so the destructor can call this again after an
// explicit Dispose without removing the handler twice.
void BattleScreenViewModel::Dispose() {
    if (_battleEnemyDied != nullptr) _battleEnemyDied->Remove(_relay);
    _battleEnemyDied = nullptr;
}

// With no listener the notice is dropped, not kept for later.
void BattleScreenViewModel::OnEnemyDied(std::shared_ptr<GamePlay::GameFieldUnit> unit) {
    if (!_enemyDied.Empty()) _enemyDied.Raise(std::move(unit));
}

}  // namespace Pellmar::UI
