#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/di/DiContainer.h"
#include "engine/files/Files.h"
#include "engine/host/Host.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformHost.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/app/ApplicationEntry.h"
#include "game/app/GameRegistration.h"
#include "game/app/Identity.h"
#include "game/ui/ScreenLayouts.h"
#include "support/TempFolder.h"

namespace {

// The game as `pellmar --headless` runs it, with one click on the first ability slot at frame
// 420 (the wave is fighting): the frame 150 frames later shows the battle screen mid-fight with
// that slot cooling down. PELLMAR_SCREEN_PICTURE=<file> keeps the frame (docs/battle-screen.png).
TEST(BattleScreenPicture, MidFightWithASlotCoolingDown) {
    Engine::DiContainer::ResetProject();
    Support::TempFolder saves;
    const char* keep = std::getenv("PELLMAR_SCREEN_PICTURE");
    Pellmar::RegisterGame();
    Engine::HostOptions options;
    options.Headless = true;
    options.Frames = 570;
    options.FirstScene = "Scenes/Battle";
    options.Game = Pellmar::Identity();
    options.Screenshot =
        keep != nullptr ? std::string(keep) : (std::filesystem::path(saves.Path()) / "shot.png").string();
    Engine::Host host(options);
    host.GetRuntime().Service<Engine::Files>().SetPersistentDataPath(saves.Path());
    Engine::PlatformHost platform(host);
    int frame = 0;
    Pellmar::UI::AbilitySlotLayout* slot = nullptr;
    host.AddBeforeFrame([&] {
        if (++frame != 420) return;
        auto* panel =
            host.GetRuntime().Service<Engine::Scene>().FindFirstObjectOfType<Pellmar::UI::AbilityPanelLayout>();
        ASSERT_NE(panel, nullptr);
        slot = &panel->Slots.front().Get();
        const Engine::UI::Rect button = slot->ActivateButton->GetComponent<Engine::UI::RectTransform>()->WorldRect();
        host.GetRuntime().Service<Engine::Input>().QueueClick(
            {button.X + button.Width * 0.5f, button.Y + button.Height * 0.5f, 0});
    });
    const int code = host.Run();
    platform.WriteScreenshot();
    Engine::UnregisterEntryPoint(&Pellmar::ApplicationEntry::Main);
    ASSERT_EQ(code, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->CooldownImage->GetGameObject().ActiveInHierarchy()) << "the slot is cooling down";
    EXPECT_GT(slot->CooldownImage->FillAmount(), 0.3f);
    EXPECT_LT(slot->CooldownImage->FillAmount(), 0.8f);
    EXPECT_FALSE(slot->ActivateButton->Interactable());

    // The lower half is no longer the bare ground: most of its pixels are the screen's.
    const Engine::Image picture = host.GetRuntime().Service<Engine::RenderSystem>().Renderer()->ReadPixels();
    const Engine::Pixel clear{0x1B, 0x24, 0x33, 255};
    int bare = 0;
    for (int y = 640; y < 1280; y += 4)
        for (int x = 0; x < 720; x += 4) bare += picture.At(x, y) == clear ? 1 : 0;
    EXPECT_LT(bare, 180 * 160 / 10);
    Engine::DiContainer::ResetProject();
}

}  // namespace
