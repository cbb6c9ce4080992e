/*
 * Ties the field names in stored layout data to the members of each battle screen layout. Each
 * DescribeFields first passes its table to UILayout, which describes the inherited part, and then
 * adds the fields of its own class. The strings are separate from the C++ names: renaming a member
 * leaves stored data readable, while changing a string breaks the match with data already saved
 * under it.
 */
#include "game/ui/ScreenLayouts.h"

#include "engine/scene/FieldCodecs.h"

namespace Pellmar::UI {

void CurrencyLayout::DescribeFields(Engine::FieldTable<CurrencyLayout> fields) {
    UILayout::DescribeFields(fields);
    fields.Add("Icon", &CurrencyLayout::Icon).Add("AmountText", &CurrencyLayout::AmountText);
}

// This panel has no fields of its own, yet the call is needed for those that UILayout describes.
void StatsLayout::DescribeFields(Engine::FieldTable<StatsLayout> fields) { UILayout::DescribeFields(fields); }

void AbilitiesLayout::DescribeFields(Engine::FieldTable<AbilitiesLayout> fields) {
    UILayout::DescribeFields(fields);
    fields.Add("SummonButton", &AbilitiesLayout::SummonButton)
        .Add("EnhanceButton", &AbilitiesLayout::EnhanceButton)
        .Add("AcquiredAbilitiesHolder", &AbilitiesLayout::AcquiredAbilitiesHolder);
}

void AbilitySlotLayout::DescribeFields(Engine::FieldTable<AbilitySlotLayout> fields) {
    UILayout::DescribeFields(fields);
    // Data is held by shared_ptr, so several slots can use one asset, while Id differs from slot
    // to slot and selects what the slot shows.
    fields.Add("Id", &AbilitySlotLayout::Id)
        .Add("Data", &AbilitySlotLayout::Data)
        .Add("ActivateButton", &AbilitySlotLayout::ActivateButton)
        .Add("Icon", &AbilitySlotLayout::Icon)
        .Add("CooldownImage", &AbilitySlotLayout::CooldownImage);
}

void AbilityPanelLayout::DescribeFields(Engine::FieldTable<AbilityPanelLayout> fields) {
    UILayout::DescribeFields(fields);
    // Slots is a list, so the number of slots comes from the stored data and not from this code.
    fields.Add("AutoButton", &AbilityPanelLayout::AutoButton).Add("Slots", &AbilityPanelLayout::Slots);
}

void StatItemLayout::DescribeFields(Engine::FieldTable<StatItemLayout> fields) {
    UILayout::DescribeFields(fields);
    // Icon and Description are the targets on screen; ViewsData is the table their content is
    // taken from, by stat type.
    fields.Add("UpgradeButton", &StatItemLayout::UpgradeButton)
        .Add("Description", &StatItemLayout::Description)
        .Add("Value", &StatItemLayout::Value)
        .Add("Level", &StatItemLayout::Level)
        .Add("UpgradePrice", &StatItemLayout::UpgradePrice)
        .Add("Icon", &StatItemLayout::Icon)
        .Add("ViewsData", &StatItemLayout::ViewsData);
}

void BattleScreenLayout::DescribeFields(Engine::FieldTable<BattleScreenLayout> fields) {
    UILayout::DescribeFields(fields);
    // Several members have the same name as their type and hide it inside the class, which is why
    // the header declares them with the full Pellmar::UI:: name. CoinsMovingDuration is a plain
    // number and stays 0 unless the data sets it.
    fields.Add("CurrencyLayout", &BattleScreenLayout::CurrencyLayout)
        .Add("StatsRoot", &BattleScreenLayout::StatsRoot)
        .Add("StatsButton", &BattleScreenLayout::StatsButton)
        .Add("AbilityButton", &BattleScreenLayout::AbilityButton)
        .Add("AbilitiesLayout", &BattleScreenLayout::AbilitiesLayout)
        .Add("StatsLayout", &BattleScreenLayout::StatsLayout)
        .Add("AbilityPanelLayout", &BattleScreenLayout::AbilityPanelLayout)
        .Add("CoinPrefab", &BattleScreenLayout::CoinPrefab)
        .Add("CoinsMovingDuration", &BattleScreenLayout::CoinsMovingDuration);
}

}  // namespace Pellmar::UI
