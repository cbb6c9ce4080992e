/*
 * Registers two scene components and three asset types with the engine by their compile-time types
 * and keeps no state of its own; it belongs before the loading of a scene or bundle that uses
 * them.
 */
#include "game/battle/VideoBattleRegistration.h"

#include "engine/resources/Asset.h"
#include "engine/scene/ComponentType.h"
#include "game/battle/AbilitiesResources.h"
#include "game/battle/BattleBundle.h"
#include "game/battle/ConfigBundle.h"
#include "game/battle/ScrollingBackground.h"
#include "game/battle/VideoBattle.h"

namespace Pellmar::Video {

void RegisterVideoBattleTypes() {
    Engine::RegisterComponent<GamePlay::ScrollingBackground>();
    Engine::RegisterComponent<VideoBattle>();
    Engine::RegisterAsset<ConfigBundle>();
    Engine::RegisterAsset<GamePlay::AbilitiesResources>();
    Engine::RegisterAsset<GamePlay::BattleBundle>();
}

}  // namespace Pellmar::Video
