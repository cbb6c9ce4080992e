#include "game/battle/BattleRegistration.h"

#include "engine/scene/ComponentType.h"
#include "game/battle/PartyLayout.h"
#include "game/battle/Slot.h"

namespace Pellmar::GamePlay {

void RegisterBattleTypes() {
    Engine::RegisterComponent<Slot>();
    Engine::RegisterComponent<PartyLayout>();
}

}  // namespace Pellmar::GamePlay
