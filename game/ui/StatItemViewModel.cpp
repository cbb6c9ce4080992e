/*
 * Presents one stat as a row and tracks whether the wallet covers its price. Level, value and
 * price are the stat's own properties passed on, while the availability flag belongs to the row
 * and is computed at construction and on each wallet change. Upgrades go through the player, since
 * the stat is held read-only.
 */
#include "game/ui/StatItemViewModel.h"

#include "engine/core/Exception.h"
#include "game/metagame/CurrencyType.h"
#include "game/metagame/Player.h"

namespace Pellmar::UI {

StatItemViewModel::StatItemViewModel(std::shared_ptr<const MetaGame::IReadOnlyStat> stat,
                                     std::shared_ptr<MetaGame::Player> player)
    : _stat(std::move(stat)), _player(std::move(player)) {
    // Both checks come before the subscription: a throwing constructor runs no destructor, so a
    // handler added earlier would stay registered.
    if (!_stat) throw Engine::Exception("A stat row needs a stat.");
    if (!_player) throw Engine::Exception("A stat row needs a player.");
    _moneyChanged = _player->Money().Changed().Add(this, &StatItemViewModel::OnMoneyChanged);
    _isUpgradeAvailable.SetValue(_player->Money().IsCover(_stat->UpgradePrice()));
}

// The row shares ownership of the player, so the wallet still exists when the handler is removed.
StatItemViewModel::~StatItemViewModel() { _player->Money().Changed().Remove(_moneyChanged); }

const Engine::IReadOnlyReactiveProperty<Engine::Decimal>& StatItemViewModel::UpgradePrice() const {
    return _stat->UpgradePrice().Currencies().At(MetaGame::ToStringId(MetaGame::CurrencyType::Soft))->Amount();
}

// The availability flag is not consulted here; the outcome rests with UpgradeStat.
void StatItemViewModel::Upgrade() { _player->UpgradeStat(_stat->Type()); }

void StatItemViewModel::OnMoneyChanged(const MetaGame::MoneyChangedEventArgs&) {
    // The event's arguments are not needed, as the full price is compared with the wallet again.
    _isUpgradeAvailable.SetValue(_player->Money().IsCover(_stat->UpgradePrice()));
}

}  // namespace Pellmar::UI
