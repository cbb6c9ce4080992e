/*
 * Binds the serialized names of the shared stage fields to their members, so that a battle can put
 * them at the head of its own table.
 */
#include "game/battle/scenes/BattleStageFields.h"

#include "engine/scene/FieldCodecs.h"

namespace Pellmar::GamePlay {

// BossApproachingDuration and Bundle are absent because each battle adds them itself; adding them
// here as well would list them twice in VideoBattle.
void BattleStageFields::DescribeLeadingFields(Engine::FieldTable<BattleStageFields> fields) {
    fields.Add("PartyLayout", &BattleStageFields::PartyLayout)
        .Add("EnemiesPartyLayout", &BattleStageFields::EnemiesPartyLayout)
        .Add("Background", &BattleStageFields::Background)
        .Add("BattleZone", &BattleStageFields::BattleZone)
        .Add("StartGo", &BattleStageFields::StartGo)
        .Add("EndGo", &BattleStageFields::EndGo)
        .Add("LevelUpVFX", &BattleStageFields::LevelUpVFX)
        .Add("BackgroundScrollingSpeed", &BattleStageFields::BackgroundScrollingSpeed)
        .Add("ScrollingDuration", &BattleStageFields::ScrollingDuration)
        .Add("DeadEnemiesDestroyingDelay", &BattleStageFields::DeadEnemiesDestroyingDelay);
}

}  // namespace Pellmar::GamePlay
