#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Random.h"
#include "engine/platform/PlatformHost.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "game/ui/ScreenLayouts.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"

namespace {

// The game as `pellmar --headless` runs it, with one click on the first ability slot at frame
// 420 (the wave is fighting): the frame 150 frames later shows the battle screen mid-fight with
// that slot cooling down. PELLMAR_SCREEN_PICTURE=<file> keeps the frame (docs/battle-screen.png).
TEST(BattleScreenPicture, MidFightWithASlotCoolingDown) {
    Support::TempFolder saves;
    const char* keep = std::getenv("PELLMAR_SCREEN_PICTURE");
    Support::HeadlessGame game(
        saves.Path(), 570,
        keep != nullptr ? std::string(keep) : (std::filesystem::path(saves.Path()) / "shot.png").string());
    // As `--seed 1` seeds a run: the picture repeats pixel for pixel, so scripts/pictures --check
    // can hold it to the committed one.
    game.Runtime().Service<Engine::Random>().Seed(1);
    Engine::PlatformHost platform(game.Host());
    int frame = 0;
    Pellmar::UI::AbilitySlotLayout* slot = nullptr;
    game.Host().AddBeforeFrame([&] {
        if (++frame != 420) return;
        auto* panel = game.Runtime().Service<Engine::Scene>().FindFirstObjectOfType<Pellmar::UI::AbilityPanelLayout>();
        ASSERT_NE(panel, nullptr);
        slot = &panel->Slots.front().Get();
        game.ClickMiddleOf(slot->ActivateButton.Get());
    });
    const int code = game.Host().Run();
    platform.WriteScreenshot();
    ASSERT_EQ(code, 0);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->CooldownImage->GetGameObject().ActiveInHierarchy()) << "the slot is cooling down";
    EXPECT_GT(slot->CooldownImage->FillAmount(), 0.3f);
    EXPECT_LT(slot->CooldownImage->FillAmount(), 0.8f);
    EXPECT_FALSE(slot->ActivateButton->Interactable());

    // The lower half is no longer the bare ground: most of its pixels are the screen's.
    const Engine::Image picture = game.Runtime().Service<Engine::RenderSystem>().Renderer()->ReadPixels();
    const Engine::Pixel clear{0x1B, 0x24, 0x33, 255};
    int bare = 0;
    for (int y = 640; y < 1280; y += 4)
        for (int x = 0; x < 720; x += 4) bare += picture.At(x, y) == clear ? 1 : 0;
    EXPECT_LT(bare, 180 * 160 / 10);
}

}  // namespace
