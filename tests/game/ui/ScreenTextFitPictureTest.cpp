#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/PlatformHost.h"
#include "engine/render/IRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/ScreenLayouts.h"
#include "support/HeadlessGame.h"
#include "support/TempFolder.h"
#include "tests/game/metagame/MetaGameFixture.h"

namespace {

// Whole pixels of the frame, y down from its top; Right and Bottom are past the last one.
struct PixelBox {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

std::ostream& operator<<(std::ostream& out, const PixelBox& box) {
    return out << "x " << box.Left << ".." << box.Right << ", y " << box.Top << ".." << box.Bottom;
}

// The label's rectangle on the 720 x 1280 screen (its canvas is the screen's).
PixelBox BoxOf(const Engine::UI::Label& label, int screenHeight) {
    const Engine::UI::Rect rect = label.GetComponent<Engine::UI::RectTransform>()->WorldRect();
    const auto edge = [](float at) { return static_cast<int>(std::lround(at)); };
    return {edge(rect.X), screenHeight - edge(rect.Top()), edge(rect.X + rect.Width), screenHeight - edge(rect.Y)};
}

// Where the label's own pixels are: the frame drawn again without its text differs there
// only. Empty (Right <= Left) when it drew nothing.
PixelBox DrawnPixels(Engine::RenderSystem& render, Engine::UI::Label& label) {
    render.RenderFrame();
    const Engine::Image with = render.Renderer()->ReadPixels();
    const std::string text = label.Text();
    label.SetText("");
    render.RenderFrame();
    const Engine::Image without = render.Renderer()->ReadPixels();
    label.SetText(text);
    PixelBox drawn{with.Width(), with.Height(), 0, 0};
    for (int y = 0; y < with.Height(); ++y) {
        for (int x = 0; x < with.Width(); ++x) {
            if (with.At(x, y) == without.At(x, y)) continue;
            drawn.Left = std::min(drawn.Left, x);
            drawn.Top = std::min(drawn.Top, y);
            drawn.Right = std::max(drawn.Right, x + 1);
            drawn.Bottom = std::max(drawn.Bottom, y + 1);
        }
    }
    return drawn;
}

// The game's own start-up over a save with 10^20 soft and every stat at the largest level, a
// few seconds in: the counter and every text of every stat row are drawn inside their
// rectangles, whole (best fit shrinks them; none needs clipping). PELLMAR_FIT_PICTURE=<file>
// keeps the frame.
TEST(ScreenTextFitPicture, HugeAmountsAndLevelsStayInsideTheirBoxes) {
    Support::TempFolder saves;
    std::string save = MetaGameTesting::FirstRewardFile;
    save.replace(save.find(R"("soft":1.0)"), 10, R"("soft":100000000000000000000.0)");
    for (std::size_t at = save.find(R"("value":1})"); at != std::string::npos; at = save.find(R"("value":1})", at)) {
        save.replace(at, 10, R"("value":2147483647})");
    }
    MetaGameTesting::WriteFile(std::filesystem::path(saves.Path()) / "player-data", save);
    const char* keep = std::getenv("PELLMAR_FIT_PICTURE");
    Support::HeadlessGame game(
        saves.Path(), 120,
        keep != nullptr ? std::string(keep) : (std::filesystem::path(saves.Path()) / "shot.png").string());
    Engine::PlatformHost platform(game.Host());
    ASSERT_EQ(game.Host().Run(), 0);
    platform.WriteScreenshot();

    auto& scene = game.Runtime().Service<Engine::Scene>();
    auto& render = game.Runtime().Service<Engine::RenderSystem>();
    const int height = render.Renderer()->Height();
    std::vector<Engine::UI::Label*> labels;
    auto* currency = scene.FindFirstObjectOfType<Pellmar::UI::CurrencyLayout>();
    ASSERT_NE(currency, nullptr);
    labels.push_back(&currency->AmountText.Get());
    auto* screen = scene.FindFirstObjectOfType<Pellmar::UI::BattleScreenLayout>();
    ASSERT_NE(screen, nullptr);
    const Engine::Transform& rows = screen->StatsRoot.Get();
    ASSERT_EQ(rows.ChildCount(), 6u);
    for (std::size_t i = 0; i < rows.ChildCount(); ++i) {
        auto* row = rows.GetChild(i).GetComponent<Pellmar::UI::StatItemLayout>();
        ASSERT_NE(row, nullptr);
        for (auto* label : {&row->Description.Get(), &row->Level.Get(), &row->Value.Get(), &row->UpgradePrice.Get()}) {
            labels.push_back(label);
        }
    }
    // 10^20 and what the first kills paid: 23 characters, 21 digits before the point.
    EXPECT_EQ(currency->AmountText->Text().size(), 23u) << currency->AmountText->Text();
    EXPECT_EQ(labels[2]->Text(), "LV 2147483647");

    for (Engine::UI::Label* label : labels) {
        SCOPED_TRACE(label->GetGameObject().Name() + ": \"" + label->Text() + "\"");
        const PixelBox box = BoxOf(*label, height);
        const PixelBox drawn = DrawnPixels(render, *label);
        ASSERT_GT(drawn.Right, drawn.Left) << "nothing drawn";
        EXPECT_GE(drawn.Left, box.Left) << drawn << " in " << box;
        EXPECT_GE(drawn.Top, box.Top) << drawn << " in " << box;
        EXPECT_LE(drawn.Right, box.Right) << drawn << " in " << box;
        EXPECT_LE(drawn.Bottom, box.Bottom) << drawn << " in " << box;
        EXPECT_FALSE(label->LastFit().Clipped);
    }
}

}  // namespace
