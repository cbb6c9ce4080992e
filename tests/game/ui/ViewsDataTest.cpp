/*
 * Checks the view tables that give each stat and ability type its icon, and each stat its
 * description. The first test loads the tables through the resource service and looks every type
 * up in them; the second fills a table by hand to fix what Find returns for repeated and absent
 * types.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "engine/resources/Resources.h"
#include "game/app/GameRegistration.h"
#include "game/ui/AbilitySlotItemViewsData.h"
#include "game/ui/StatItemViewsData.h"
#include "support/GameRuntime.h"

namespace {

using Pellmar::MetaGame::AbilityType;
using Pellmar::MetaGame::StatType;

// The shipped tables hold one row per type, each naming a sprite that exists.
TEST(ViewsData, ShippedTablesCoverEveryTypeWithExistingSprites) {
    Support::GameRuntime runtime;
    Pellmar::RegisterGame();
    auto& resources = runtime.Service<Engine::Resources>();
    // Table paths are relative to the resource root. An empty one would leave just the root
    // folder, so it is refused before the lookup.
    const auto exists = [&](const std::string& path) {
        return !path.empty() && runtime.Service<Engine::Files>().Exists(resources.Root() + "/" + path);
    };

    const auto stats = resources.LoadAsset<Pellmar::UI::StatItemViewsData>("UI/StatItemViewData");
    std::set<std::string> descriptions;
    // Walks the enum by number, which relies on values without gaps and on HitPointsRecovery being
    // the last. A type added after it is not covered until this bound moves.
    for (int type = 0; type <= static_cast<int>(StatType::HitPointsRecovery); ++type) {
        const auto* row = stats->Find(static_cast<StatType>(type));
        ASSERT_NE(row, nullptr) << type;
        EXPECT_TRUE(exists(row->Icon)) << row->Icon;
        // insert reports false for a text already in the set, so two stats sharing a description
        // fail here.
        EXPECT_TRUE(descriptions.insert(row->Description).second) << row->Description;
    }
    // Find stops at the first match and would hide a second row of the same type; the count shows
    // it.
    EXPECT_EQ(stats->ViewData().size(), 6u);

    const auto slots = resources.LoadAsset<Pellmar::UI::AbilitySlotItemViewsData>("UI/AbilityItemViewData");
    for (int type = 0; type <= static_cast<int>(AbilityType::MolotovCocktail); ++type) {
        const auto* row = slots->Find(static_cast<AbilityType>(type));
        ASSERT_NE(row, nullptr) << type;
        EXPECT_TRUE(exists(row->Icon)) << row->Icon;
    }
    EXPECT_TRUE(exists(slots->LockedStateSprite));
    EXPECT_TRUE(exists(slots->EmptySlotSprite));
}

TEST(ViewsData, LookupTakesTheFirstRowOfAType) {
    Pellmar::UI::StatItemViewsData data;
    data.Data = {{StatType::HitPoints, "a.svg", "first"}, {StatType::HitPoints, "b.svg", "second"}};
    ASSERT_NE(data.Find(StatType::HitPoints), nullptr);
    EXPECT_EQ(data.Find(StatType::HitPoints)->Description, "first");
    EXPECT_EQ(data.Find(StatType::Attack), nullptr);
}

}  // namespace
