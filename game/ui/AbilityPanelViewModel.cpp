/*
 * Builds the view models of the ability bar from the slots of the player's container, in the
 * container's order.
 */
#include "game/ui/AbilityPanelViewModel.h"

#include "engine/core/Exception.h"
#include "game/battle/IAbilityRunner.h"
#include "game/metagame/Player.h"
#include "game/ui/AbilitySlotViewModel.h"

namespace Pellmar::UI {

AbilityPanelViewModel::AbilityPanelViewModel(std::shared_ptr<MetaGame::Player> player,
                                             std::shared_ptr<GamePlay::IAbilityRunner> runner)
    : _player(std::move(player)), _runner(std::move(runner)) {
    if (!_player) throw Engine::Exception("The ability panel needs a player.");
    if (!_runner) throw Engine::Exception("The ability panel needs an ability runner.");
}

// Each call makes new view models, which subscribe to their slots at once. The panel keeps none of
// them, so the caller must hold the list for as long as it shows the slots. All of them share the
// one runner.
std::vector<std::shared_ptr<IAbilitySlotViewModel>> AbilityPanelViewModel::AbilitySlotViewModels() const {
    std::vector<std::shared_ptr<IAbilitySlotViewModel>> slots;
    for (const auto& slot : _player->Abilities().ReadOnlySlots()) {
        slots.push_back(std::make_shared<AbilitySlotViewModel>(slot, _runner));
    }
    return slots;
}

}  // namespace Pellmar::UI
