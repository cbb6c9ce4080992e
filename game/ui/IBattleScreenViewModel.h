#pragma once

#include <memory>
#include <vector>

#include "engine/core/Disposable.h"
#include "engine/core/Event.h"
#include "framework/mvvm/IViewModel.h"
#include "game/battle/GameFieldUnit.h"
#include "game/ui/IAbilityPanelViewModel.h"
#include "game/ui/ICurrencyViewModel.h"
#include "game/ui/IStatItemViewModel.h"

namespace Pellmar::UI {

// The battle screen: the soft-currency counter, the stat rows, the slot bar and the notice of
// each wave enemy's death.
class IBattleScreenViewModel : public Orvelt::MVVM::IViewModel, public Engine::IDisposable {
public:
    using EnemyDiedEvent = Engine::Event<std::shared_ptr<GamePlay::GameFieldUnit>>;
    using EnemyDiedEventView = Engine::EventView<std::shared_ptr<GamePlay::GameFieldUnit>>;

    virtual const std::shared_ptr<ICurrencyViewModel>& CurrencyViewModel() const = 0;
    // A new row view model for each of the player's stats, in their order, on every call: the
    // caller owns what it gets.
    virtual std::vector<std::shared_ptr<IStatItemViewModel>> StatsViewModels() const = 0;
    virtual const std::shared_ptr<IAbilityPanelViewModel>& AbilityPanelViewModel() const = 0;
    // Raised with the dead unit each time the battle reports a wave enemy's death.
    virtual EnemyDiedEventView& EnemyDied() = 0;
};

}  // namespace Pellmar::UI
