/*
 * Makes the battle, its background and both kinds of bundle known to the engine, components
 * through one registration call and plain assets through another.
 */
#include "game/battle/BattleSceneRegistration.h"

#include "engine/resources/Asset.h"
#include "engine/scene/ComponentType.h"
#include "game/battle/Battle.h"
#include "game/battle/BattleBundle.h"
#include "game/battle/ConfigBundle.h"
#include "game/battle/ScrollingBackground.h"

namespace Pellmar::GamePlay {

void RegisterBattleSceneTypes() {
    Engine::RegisterComponent<ScrollingBackground>();
    Engine::RegisterComponent<Battle>();
    Engine::RegisterAsset<Video::ConfigBundle>();
    Engine::RegisterAsset<BattleBundle>();
}

}  // namespace Pellmar::GamePlay
