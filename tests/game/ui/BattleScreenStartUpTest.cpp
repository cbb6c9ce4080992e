#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Scene.h"
#include "engine/ui/UISystem.h"
#include "game/ui/ScreenLayouts.h"
#include "support/HeadlessGame.h"
#include "tests/game/metagame/MetaGameFixture.h"

namespace {

// The whole game as the host runs it, headless: the real start-up opens the battle screen over
// a save holding 20 soft, and a click lands on the attack row's "enhance" button.
TEST(BattleScreenStartUp, AClickOnTheAttackRowsButtonUpgradesAttackInTheSaveFile) {
    Support::TempFolder saves;
    std::string save = MetaGameTesting::FirstRewardFile;
    save.replace(save.find(R"("soft":1.0)"), 10, R"("soft":20.0)");
    MetaGameTesting::WriteFile(std::filesystem::path(saves.Path()) / "player-data", save);
    Support::HeadlessGame game(saves.Path(), 110);
    int frame = 0;
    bool clicked = false;
    game.Host().AddBeforeFrame([&] {
        if (++frame != 100) return;
        auto* row = game.Runtime().Service<Engine::Scene>().FindFirstObjectOfType<Pellmar::UI::StatItemLayout>();
        ASSERT_NE(row, nullptr) << "the screen has no stat row by frame 100";
        // Nothing is drawn headless, so lay the rows out before reading where the button is.
        game.Runtime().Service<Engine::UI::UISystem>().UpdateLayout();
        game.ClickMiddleOf(row->UpgradeButton.Get());
        clicked = true;
    });
    const int code = game.Host().Run();
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(clicked);
    const std::string written =
        MetaGameTesting::ReadFile(std::filesystem::path(saves.Path()) / "player-data").value_or("");
    EXPECT_NE(written.find(R"({"id":"attack","value":2})"), std::string::npos) << written;
    EXPECT_NE(written.find(R"({"id":"hit_points","value":1})"), std::string::npos) << written;
    // No enemy reaches the hero within 110 frames, so the only change is the price.
    EXPECT_NE(written.find(R"("soft":15.0)"), std::string::npos) << written;
}

}  // namespace
