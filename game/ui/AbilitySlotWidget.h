#pragma once

#include <memory>
#include <optional>

#include "engine/core/Disposable.h"
#include "framework/ui/UIWidgetKinds.h"
#include "game/ui/IAbilitySlotViewModel.h"
#include "game/ui/ScreenLayouts.h"
#include "game/ui/SlotState.h"

namespace Pellmar::UI {

// One slot of the ability bar: the ability's icon (or the locked or empty picture), the
// cooldown overlay filling up while the ability cools down, and the button that fires it.
class AbilitySlotWidget final : public Orvelt::UISystem::UIEmbeddedWidget<AbilitySlotLayout, IAbilitySlotViewModel> {
public:
    using SlotState = UI::SlotState;

protected:
    void InitializeInternal() override;
    void DeInitializeInternal() override;

private:
    void OnActivateButtonClicked();
    void OnStateChanged(SlotState state);
    void UpdateCooldownProgress(float elapsed);
    void OnAbilityChanged(const std::optional<MetaGame::AbilityType>& abilityType);
    void ListenToProgress();
    void UpdateSprite();
    void UpdatedCooldown();

    // On the slot's ElapsedCooldown while it is Filled.
    std::unique_ptr<Engine::IDisposable> _progressListener;
};

}  // namespace Pellmar::UI
