#include "game/battle/BattleRegistration.h"

#include "engine/resources/Asset.h"
#include "engine/scene/ComponentType.h"
#include "game/battle/AbilitiesResources.h"
#include "game/battle/Battle.h"
#include "game/battle/BattleBundle.h"
#include "game/battle/BulletLayout.h"
#include "game/battle/ConfigBundle.h"
#include "game/battle/PartyLayout.h"
#include "game/battle/ScrollingBackground.h"
#include "game/battle/SimpleUnitLayout.h"
#include "game/battle/Slot.h"
#include "game/battle/SpriterUnitLayout.h"
#include "game/battle/VideoBattle.h"

namespace Pellmar::GamePlay {

void RegisterBattleTypes() {
    Engine::RegisterComponent<SimpleUnitLayout>();
    Engine::RegisterComponent<SpriterUnitLayout>();
    Engine::RegisterComponent<BulletLayout>();
    Engine::RegisterComponent<ScrollingBackground>();
    Engine::RegisterComponent<Video::VideoBattle>();
    Engine::RegisterAsset<Video::ConfigBundle>();
    Engine::RegisterAsset<AbilitiesResources>();
    Engine::RegisterAsset<BattleBundle>();
    Engine::RegisterComponent<Slot>();
    Engine::RegisterComponent<PartyLayout>();
    Engine::RegisterComponent<Battle>();
}

}  // namespace Pellmar::GamePlay
