#include "game/ui/ScreenRegistration.h"

#include "engine/resources/Asset.h"
#include "game/ui/AbilitySlotItemViewsData.h"
#include "game/ui/StatItemViewsData.h"

namespace Pellmar::UI {

void RegisterScreenTypes() {
    Engine::RegisterAsset<StatItemViewsData>();
    Engine::RegisterAsset<AbilitySlotItemViewsData>();
}

}  // namespace Pellmar::UI
