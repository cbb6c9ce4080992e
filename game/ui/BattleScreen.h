#pragma once

#include <memory>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/scene/ObjectRef.h"
#include "framework/ui/UIWidgetKinds.h"
#include "game/ui/IBattleScreenViewModel.h"
#include "game/ui/ScreenLayouts.h"

namespace Pellmar::UI {

class AbilityPanelWidget;
class CurrencyWidget;

// The game's one screen over the battle: the soft-currency counter, the stat rows, the ability
// slot bar, the two tabs, and a flight of coins from every wave enemy that falls.
class BattleScreen final : public Orvelt::UISystem::UIScreen<BattleScreenLayout, IBattleScreenViewModel> {
protected:
    void InitializeInternal() override;
    void AssembleChildWidgets() override;

private:
    void OnStatsButtonClick();
    void OnSkillsButtonClick();
    void OnEnemyDied(const std::shared_ptr<GamePlay::GameFieldUnit>& unit);
    void EmmitCoins(const GamePlay::GameFieldUnit& unit);

    std::shared_ptr<CurrencyWidget> _currency;
    std::shared_ptr<AbilityPanelWidget> _abilityPanel;
    // The rows' view models: the screen made them, so it keeps them.
    std::vector<std::shared_ptr<IStatItemViewModel>> _statsViewModels;
    Engine::ObjectRef<Engine::Camera> _camera;
};

}  // namespace Pellmar::UI
