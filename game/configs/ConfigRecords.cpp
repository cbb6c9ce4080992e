/*
 * Ties JSON keys to the members of the config structs. Each JsonRecord builds its record on the
 * first call, as a function-local static, and returns that same object from then on, so the
 * records need no start-up order among themselves. Keys are plain strings paired with member
 * pointers: renaming a C++ member leaves the data format alone, while editing a string changes it.
 */
#include "game/configs/AbilityConfig.h"
#include "game/configs/LevelConfig.h"
#include "game/configs/PlayerConfig.h"
#include "game/configs/RewardConfig.h"
#include "game/configs/StringExtension.h"
#include "game/configs/UnitConfig.h"

namespace Pellmar::Configs {

using Engine::Json::Record;

const Record<AbilityConfig>& AbilityConfig::JsonRecord() {
    static const auto record = Record<AbilityConfig>()
                                   .Member("id", &AbilityConfig::Id)
                                   .Member("cooldown", &AbilityConfig::Cooldown)
                                   .Member("quality", &AbilityConfig::Quality)
                                   .Member("custom_params", &AbilityConfig::CustomParams);
    return record;
}

// "Header" is capitalised, unlike the snake-case keys around it; tidying it would change the key
// that the data has to use.
const Record<UnitConfig>& UnitConfig::JsonRecord() {
    static const auto record = Record<UnitConfig>()
                                   .Member("id", &UnitConfig::Id)
                                   .Member("Header", &UnitConfig::Header)
                                   .Member("attack", &UnitConfig::Attack)
                                   .Member("hit_points", &UnitConfig::HitPoints)
                                   .Member("attack_speed", &UnitConfig::AttackSpeed)
                                   .Member("critical_hit_chance", &UnitConfig::CriticalHitChance)
                                   .Member("critical_hit_damage", &UnitConfig::CriticalHitDamage)
                                   .Member("hit_points_recovery", &UnitConfig::HitPointsRecovery)
                                   .Member("reward_for_kill", &UnitConfig::RewardForKill)
                                   .Member("skin_id", &UnitConfig::SkinId);
    return record;
}

// Both members are strings, so swapping the two pointers would still compile and put slot ids
// where enemy ids belong.
const Record<EnemySlotPair>& EnemySlotPair::JsonRecord() {
    static const auto record =
        Record<EnemySlotPair>().Member("slot_id", &EnemySlotPair::SlotId).Member("enemy_id", &EnemySlotPair::EnemyId);
    return record;
}

// The key is "enemies" although the member holds slot and enemy pairs: each element is an
// EnemySlotPair, not a bare enemy id.
const Record<Wave>& Wave::JsonRecord() {
    static const auto record = Record<Wave>().Member("enemies", &Wave::EnemySlotPairs);
    return record;
}

const Record<BossFight>& BossFight::JsonRecord() {
    static const auto record = Record<BossFight>()
                                   .Member("background_skin_id", &BossFight::BackGroundSkinId)
                                   .Member("enemy_id", &BossFight::EnemyId)
                                   .Member("time", &BossFight::Time);
    return record;
}

// Waves and BossFight are optional members, so a level without waves can be told from one with an
// empty list. Their element types bring their own records from above.
const Record<LevelConfig>& LevelConfig::JsonRecord() {
    static const auto record = Record<LevelConfig>()
                                   .Member("id", &LevelConfig::Id)
                                   .Member("serial_number", &LevelConfig::SerialNumber)
                                   .Member("waves", &LevelConfig::Waves)
                                   .Member("boss_fight", &LevelConfig::BossFight)
                                   .Member("background_skin_id", &LevelConfig::BackGroundSkinId);
    return record;
}

const Record<StatsConstants>& StatsConstants::JsonRecord() {
    static const auto record = Record<StatsConstants>()
                                   .Member("stat_name", &StatsConstants::StatName)
                                   .Member("base_value", &StatsConstants::BaseValue)
                                   .Member("step_value", &StatsConstants::StepValue);
    return record;
}

// Gives a default table one entry, so "attack" can be looked up before any text is read and grows
// to 0 at each level: 0 + 0 * (n - 1). The map key and StatName are separate copies of the id, and
// nothing here keeps them equal.
UnitStatsConstants::UnitStatsConstants() { Constants.Add("attack", StatsConstants{"attack", 0.0f, 0.0f}); }

const Record<UnitStatsConstants>& UnitStatsConstants::JsonRecord() {
    static const auto record = Record<UnitStatsConstants>().Member("constants", &UnitStatsConstants::Constants);
    return record;
}

// The keys mix styles: "skin-id" has a hyphen where "stats_constants" has an underscore, and both
// spellings are part of the format.
const Record<PlayerConfig>& PlayerConfig::JsonRecord() {
    static const auto record = Record<PlayerConfig>()
                                   .Member("stats_constants", &PlayerConfig::StatsConstants)
                                   .Member("skin-id", &PlayerConfig::SkinId)
                                   .Member("id", &PlayerConfig::Id);
    return record;
}

// Converts the stored RewardType on every call and caches nothing, so the result follows later
// changes to that member. Inside the class the member hides the enum of the same name, hence the
// fully qualified template argument.
RewardType RewardItemConfig::Type() const { return MetaGame::CastToEnum<::Pellmar::Configs::RewardType>(RewardType); }

// "type" and "Type" differ only in case: the first is the stored member, the second is worked out
// from it by the method above and has no storage of its own, so it is registered as computed and
// marked Ignored.
const Record<RewardItemConfig>& RewardItemConfig::JsonRecord() {
    static const auto record = Record<RewardItemConfig>()
                                   .Member("type", &RewardItemConfig::RewardType)
                                   .Member("count", &RewardItemConfig::Count)
                                   .Member("source_id", &RewardItemConfig::SourceId)
                                   .Computed("Type", &RewardItemConfig::Type, Engine::Json::Ignored);
    return record;
}

const Record<RewardConfig>& RewardConfig::JsonRecord() {
    static const auto record =
        Record<RewardConfig>().Member("items", &RewardConfig::Items).Member("id", &RewardConfig::Id);
    return record;
}

}  // namespace Pellmar::Configs
