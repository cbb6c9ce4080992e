/*
 * Registers the battle's component and asset classes with the engine through the single call
 * RegisterBattleTypes. Scene components go through RegisterComponent and data classes through
 * RegisterAsset, so a new class needs the call that fits its kind.
 */
#include "game/battle/BattleRegistration.h"

#include "engine/resources/Asset.h"
#include "engine/scene/ComponentType.h"
#include "game/battle/abilities/AbilitiesResources.h"
#include "game/battle/field/PartyLayout.h"
#include "game/battle/field/ScrollingBackground.h"
#include "game/battle/field/Slot.h"
#include "game/battle/scenes/Battle.h"
#include "game/battle/scenes/BattleBundle.h"
#include "game/battle/scenes/ConfigBundle.h"
#include "game/battle/scenes/VideoBattle.h"
#include "game/battle/units/BulletLayout.h"
#include "game/battle/units/SimpleUnitLayout.h"
#include "game/battle/units/SpriterUnitLayout.h"

namespace Pellmar::GamePlay {

void RegisterBattleTypes() {
    Engine::RegisterComponent<SimpleUnitLayout>();
    Engine::RegisterComponent<SpriterUnitLayout>();
    Engine::RegisterComponent<BulletLayout>();
    Engine::RegisterComponent<ScrollingBackground>();
    Engine::RegisterComponent<Video::VideoBattle>();
    // These three are the assets among the components. Battle refers to a BattleBundle, and takes
    // its ConfigBundle from there.
    Engine::RegisterAsset<Video::ConfigBundle>();
    Engine::RegisterAsset<AbilitiesResources>();
    Engine::RegisterAsset<BattleBundle>();
    Engine::RegisterComponent<Slot>();
    Engine::RegisterComponent<PartyLayout>();
    Engine::RegisterComponent<Battle>();
}

}  // namespace Pellmar::GamePlay
