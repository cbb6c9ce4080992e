#pragma once

#include <memory>

#include "engine/core/Event.h"
#include "engine/reactive/ReactiveProperty.h"
#include "game/metagame/Stat.h"
#include "game/ui/IStatItemViewModel.h"

namespace Pellmar::MetaGame {
class Player;
struct MoneyChangedEventArgs;
}  // namespace Pellmar::MetaGame

namespace Pellmar::UI {

// A stat row over the player's stat and wallet. It listens to the wallet's Changed from its
// construction until it is destroyed, so nothing calls into a row that has gone.
class StatItemViewModel final : public IStatItemViewModel {
public:
    // Throws Engine::Exception for a null stat or player.
    StatItemViewModel(std::shared_ptr<const MetaGame::IReadOnlyStat> stat, std::shared_ptr<MetaGame::Player> player);
    ~StatItemViewModel() override;
    StatItemViewModel(const StatItemViewModel&) = delete;
    StatItemViewModel& operator=(const StatItemViewModel&) = delete;

    MetaGame::StatType StatType() const override { return _stat->Type(); }
    const Engine::IReadOnlyReactiveProperty<int>& Level() const override { return _stat->StatLevel(); }
    const Engine::IReadOnlyReactiveProperty<float>& Value() const override { return _stat->StatValue(); }
    const Engine::IReadOnlyReactiveProperty<bool>& IsUpgradeAvailable() const override { return _isUpgradeAvailable; }
    const Engine::IReadOnlyReactiveProperty<Engine::Decimal>& UpgradePrice() const override;
    void Upgrade() override;

private:
    void OnMoneyChanged(const MetaGame::MoneyChangedEventArgs& args);

    Engine::ReactiveProperty<bool> _isUpgradeAvailable{false};
    std::shared_ptr<const MetaGame::IReadOnlyStat> _stat;
    std::shared_ptr<MetaGame::Player> _player;
    Engine::EventHandlerId _moneyChanged = 0;
};

}  // namespace Pellmar::UI
