#include <gtest/gtest.h>

#include <string>

#include "engine/di/DiContainer.h"
#include "engine/files/Files.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/app/ApplicationEntry.h"
#include "game/app/GameRegistration.h"
#include "game/app/Identity.h"
#include "game/ui/ScreenLayouts.h"
#include "tests/game/metagame/MetaGameFixture.h"

namespace {

// The whole game as the host runs it, headless: the real start-up opens the battle screen over
// a save holding 20 soft, and a click lands on the attack row's "enhance" button.
TEST(BattleScreenStartUp, AClickOnTheAttackRowsButtonUpgradesAttackInTheSaveFile) {
    Engine::DiContainer::ResetProject();
    Support::TempFolder saves;
    std::string save = MetaGameTesting::FirstRewardFile;
    save.replace(save.find(R"("soft":1.0)"), 10, R"("soft":20.0)");
    MetaGameTesting::WriteFile(std::filesystem::path(saves.Path()) / "player-data", save);
    Pellmar::RegisterGame();
    Engine::HostOptions options;
    options.Headless = true;
    options.Frames = 110;
    options.FirstScene = "Scenes/Battle";
    options.Game = Pellmar::Identity();
    Engine::Host host(options);
    host.GetRuntime().Service<Engine::Files>().SetPersistentDataPath(saves.Path());
    int frame = 0;
    bool clicked = false;
    host.AddBeforeFrame([&] {
        if (++frame != 100) return;
        auto* row = host.GetRuntime().Service<Engine::Scene>().FindFirstObjectOfType<Pellmar::UI::StatItemLayout>();
        ASSERT_NE(row, nullptr) << "the screen has no stat row by frame 100";
        // Nothing is drawn headless, so lay the rows out before reading where the button is.
        host.GetRuntime().Service<Engine::UI::UISystem>().UpdateLayout();
        const Engine::UI::Rect button = row->UpgradeButton->GetComponent<Engine::UI::RectTransform>()->WorldRect();
        host.GetRuntime().Service<Engine::Input>().QueueClick(
            {button.X + button.Width * 0.5f, button.Y + button.Height * 0.5f, 0});
        clicked = true;
    });
    const int code = host.Run();
    Engine::UnregisterEntryPoint(&Pellmar::ApplicationEntry::Main);
    Engine::DiContainer::ResetProject();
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
