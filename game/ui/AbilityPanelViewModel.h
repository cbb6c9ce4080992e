#pragma once

#include <memory>

#include "game/ui/IAbilityPanelViewModel.h"

namespace Pellmar::GamePlay {
class IAbilityRunner;
}
namespace Pellmar::MetaGame {
class Player;
}

namespace Pellmar::UI {

// The slot bar over the player's ability container.
class AbilityPanelViewModel final : public IAbilityPanelViewModel {
public:
    // Throws Engine::Exception for a null player or runner.
    AbilityPanelViewModel(std::shared_ptr<MetaGame::Player> player, std::shared_ptr<GamePlay::IAbilityRunner> runner);

    std::vector<std::shared_ptr<IAbilitySlotViewModel>> AbilitySlotViewModels() const override;
    void OnAutoButtonClicked() override {}

private:
    std::shared_ptr<MetaGame::Player> _player;
    std::shared_ptr<GamePlay::IAbilityRunner> _runner;
};

}  // namespace Pellmar::UI
