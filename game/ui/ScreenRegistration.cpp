/*
 * Gives the engine each screen type as a template argument, in one plain run without conditions. A
 * new layout or data asset that stored files refer to needs its own line here.
 */
#include "game/ui/ScreenRegistration.h"

#include "engine/resources/Asset.h"
#include "engine/scene/ComponentType.h"
#include "game/ui/AbilitySlotItemViewsData.h"
#include "game/ui/DialogueShells.h"
#include "game/ui/ScreenLayouts.h"
#include "game/ui/StatItemViewsData.h"

namespace Pellmar::UI {

void RegisterScreenTypes() {
    // The view-data tables are registered as assets, not components: layouts refer to them through
    // shared_ptr fields instead of object references.
    Engine::RegisterAsset<StatItemViewsData>();
    Engine::RegisterAsset<AbilitySlotItemViewsData>();
    Engine::RegisterComponent<CurrencyLayout>();
    Engine::RegisterComponent<StatsLayout>();
    Engine::RegisterComponent<AbilitiesLayout>();
    Engine::RegisterComponent<AbilitySlotLayout>();
    Engine::RegisterComponent<AbilityPanelLayout>();
    Engine::RegisterComponent<StatItemLayout>();
    Engine::RegisterComponent<BattleScreenLayout>();
    // These last four types are declared outside ScreenLayouts.h.
    Engine::RegisterComponent<SummonDialogueLayout>();
    Engine::RegisterComponent<EnhanceDialogueLayout>();
    Engine::RegisterComponent<UpgradeItemLayout>();
    Engine::RegisterComponent<EquipDialogue>();
}

}  // namespace Pellmar::UI
