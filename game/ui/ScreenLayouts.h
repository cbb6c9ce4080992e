#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/FieldTable.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "framework/ui/UILayout.h"
#include "game/ui/AbilitySlotItemViewsData.h"
#include "game/ui/StatItemViewsData.h"

// The passive parts of the battle screen: editor-set references only, read by the widgets.

namespace Pellmar::UI {

// The soft-currency counter: coins fly to Icon; AmountText shows the amount.
class CurrencyLayout final : public Orvelt::UISystem::UILayout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.UI.CurrencyLayout";
    static void DescribeFields(Engine::FieldTable<CurrencyLayout> fields);

    Engine::ObjectRef<Engine::UI::Image> Icon;
    Engine::ObjectRef<Engine::UI::Label> AmountText;
};

// The stats tab's panel.
class StatsLayout final : public Orvelt::UISystem::UILayout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.UI.StatsLayout";
    static void DescribeFields(Engine::FieldTable<StatsLayout> fields);
};

// The skills tab's panel; nothing reads its parts yet.
class AbilitiesLayout final : public Orvelt::UISystem::UILayout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.UI.AbilitiesLayout";
    static void DescribeFields(Engine::FieldTable<AbilitiesLayout> fields);

    Engine::ObjectRef<Engine::UI::Button> SummonButton;
    Engine::ObjectRef<Engine::UI::Button> EnhanceButton;
    Engine::ObjectRef<Engine::Transform> AcquiredAbilitiesHolder;
};

// One slot of the ability bar; Id names the model slot it shows ("0" to "5").
class AbilitySlotLayout final : public Orvelt::UISystem::UILayout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.UI.AbilitySlotLayout";
    static void DescribeFields(Engine::FieldTable<AbilitySlotLayout> fields);

    std::string Id;
    std::shared_ptr<AbilitySlotItemViewsData> Data;
    Engine::ObjectRef<Engine::UI::Button> ActivateButton;
    Engine::ObjectRef<Engine::UI::Image> Icon;
    // Fills from 0 towards 1 while the ability cools down.
    Engine::ObjectRef<Engine::UI::Image> CooldownImage;
};

// The ability slot bar.
class AbilityPanelLayout final : public Orvelt::UISystem::UILayout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.UI.AbilityPanelLayout";
    static void DescribeFields(Engine::FieldTable<AbilityPanelLayout> fields);

    Engine::ObjectRef<Engine::UI::Button> AutoButton;
    std::vector<Engine::ObjectRef<AbilitySlotLayout>> Slots;
};

// One row of the stat upgrade list (layout key "StatItemLayout").
class StatItemLayout final : public Orvelt::UISystem::UILayout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.UI.StatItemLayout";
    static void DescribeFields(Engine::FieldTable<StatItemLayout> fields);

    Engine::ObjectRef<Engine::UI::Button> UpgradeButton;
    Engine::ObjectRef<Engine::UI::Label> Description;
    Engine::ObjectRef<Engine::UI::Label> Value;
    Engine::ObjectRef<Engine::UI::Label> Level;
    // Its sprite 0 is the coin.
    Engine::ObjectRef<Engine::UI::Label> UpgradePrice;
    Engine::ObjectRef<Engine::UI::Image> Icon;
    std::shared_ptr<StatItemViewsData> ViewsData;
};

// The battle screen (layout key "BattleScreenLayout").
class BattleScreenLayout final : public Orvelt::UISystem::UILayout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.UI.BattleScreenLayout";
    static void DescribeFields(Engine::FieldTable<BattleScreenLayout> fields);

    Engine::ObjectRef<Pellmar::UI::CurrencyLayout> CurrencyLayout;
    // The stat rows are mounted under it.
    Engine::ObjectRef<Engine::Transform> StatsRoot;
    Engine::ObjectRef<Engine::UI::Button> StatsButton;
    Engine::ObjectRef<Engine::UI::Button> AbilityButton;
    Engine::ObjectRef<Pellmar::UI::AbilitiesLayout> AbilitiesLayout;
    Engine::ObjectRef<Pellmar::UI::StatsLayout> StatsLayout;
    Engine::ObjectRef<Pellmar::UI::AbilityPanelLayout> AbilityPanelLayout;
    // The template of one flying coin.
    Engine::ObjectRef<Engine::GameObject> CoinPrefab;
    // Seconds of every coin's flight.
    float CoinsMovingDuration = 0.0f;
};

}  // namespace Pellmar::UI
