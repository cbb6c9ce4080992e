/*
 * Steps labels through whole frames against a renderer that paints nothing and keeps a list of the
 * draw calls it gets. The fixture gives that renderer to the render system, keeps a plain pointer
 * to it and builds labels on one canvas. A test changes a label, steps a frame and reads the list.
 * One test compares a label that lives through many changes with a newly made one; the other
 * checks the size and clip chosen by best fit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/IRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Label.h"
#include "tests/engine/ui/UIFixture.h"

namespace {

struct DrawnRun {
    std::string Text;
    float X;
    float Y;
    float FontSize;
    Engine::Color Tint;
    std::optional<Engine::RendererRect> Clip;
    bool operator==(const DrawnRun&) const = default;
};

// Every code point half the size wide, lines 1.25 sizes tall; records the text drawn.
class TextRecorder final : public Engine::IRenderer {
public:
    int Width() const override { return 720; }
    int Height() const override { return 1280; }
    Engine::TextureHandle LoadTexture(std::string_view) override { return {1}; }
    Engine::TextureSize GetTextureSize(Engine::TextureHandle) const override { return {SpriteWidth, 50}; }
    // Clearing at the start of a frame, not at its end, leaves the finished frame's draws readable
    // once the step returns.
    void BeginFrame(Engine::Color) override { Drawn.clear(); }
    void DrawQuad(const Engine::QuadCommand& quad) override {
        // A sprite has no text or font size, so a fixed word marks it and its width goes into
        // FontSize; a sprite drawn at a wrong width then breaks the comparison.
        Drawn.push_back({"sprite", quad.CenterX, quad.CenterY, quad.Width, quad.Tint, std::nullopt});
    }
    void DrawText(const Engine::TextCommand& text) override {
        Drawn.push_back({std::string(text.Text), text.X, text.Y, text.FontSize, text.Tint, text.Clip});
    }
    void EndFrame() override {}
    Engine::TextSize MeasureText(std::string_view text, float size) override {
        // size() counts bytes, which equals the code points for the ASCII texts drawn here: 25
        // digits at size 16 measure 25 x 16 x 0.5 = 200.
        return {static_cast<float>(text.size()) * size * 0.5f, size * 1.25f};
    }
    Engine::Image ReadPixels() override { return {}; }
    void SavePng(const std::string&) override {}

    int SpriteWidth = 50;
    std::vector<DrawnRun> Drawn;
};

struct LabelDraw : UITest::UIFixture {
    TextRecorder* recorder = nullptr;
    Engine::GameObject* canvas = nullptr;

    void SetUp() override {
        auto owned = std::make_unique<TextRecorder>();
        // Taken before the move below, after which owned is null. The recorder now belongs to the
        // render system, so this pointer is good only while that renderer lives.
        recorder = owned.get();
        Runtime.Service<Engine::RenderSystem>().SetRenderer(std::move(owned));
        Scene.CreateObject("Camera").AddComponent<Engine::Camera>();
        canvas = &MakeCanvas("Canvas", 0);
    }

    Engine::UI::Label& AddLabel(const std::string& name) {
        auto& label = MakeElement(*canvas, name, {40, 300, 200, 80}, false).AddComponent<Engine::UI::Label>();
        label.SetFontSize(20);
        label.SetText("enhance\n<sprite=0>5");
        label.SetSprites({"coin.png"});
        return label;
    }

    std::vector<DrawnRun> DrawFrame() {
        Runtime.Step(1.0f / 60.0f);
        // Returned as a copy, because the next frame clears the recorder's list and a test holds
        // the draws of two frames side by side.
        return recorder->Drawn;
    }
};

// A label drawn frame after frame while it changes draws what a label made afresh in its state
// draws: nothing it drew before is left over.
TEST_F(LabelDraw, AfterEachChangeItDrawsWhatAFreshLabelDraws) {
    using Label = Engine::UI::Label;
    struct Change {
        const char* Name;
        std::function<void(Label&, LabelDraw&)> Apply;
    };
    // The changes pile up: kept is not reset between them, so the font size case still has the
    // coloured text of the case before it. The last entry alters only the renderer's texture size,
    // which the label has to pick up without a setter being called on it.
    const std::vector<Change> changes = {
        {"nothing", [](Label&, LabelDraw&) {}},
        {"longer text", [](Label& l, LabelDraw&) { l.SetText("enhance now\n<sprite=0>500"); }},
        {"shorter text", [](Label& l, LabelDraw&) { l.SetText("go"); }},
        {"more runs", [](Label& l, LabelDraw&) { l.SetText("a<color=#FF0000>b</color>c\nd<sprite=0>"); }},
        {"font size", [](Label& l, LabelDraw&) { l.SetFontSize(30); }},
        {"colour",
         [](Label& l, LabelDraw&) {
             l.SetColor({0.5f, 1.0f, 0.25f, 1.0f});
         }},
        {"alignment",
         [](Label& l, LabelDraw&) {
             l.SetHorizontal(Engine::HorizontalAlign::Center);
             l.SetVertical(Engine::VerticalAlign::Bottom);
         }},
        {"moved",
         [](Label& l, LabelDraw&) {
             l.GetComponent<Engine::UI::RectTransform>()->SetAnchoredPosition({90, 120});
         }},
        {"resized",
         [](Label& l, LabelDraw&) {
             l.GetComponent<Engine::UI::RectTransform>()->SetSizeDelta({260, 90});
         }},
        {"scaled",
         [](Label& l, LabelDraw&) {
             l.GetTransform().SetLocalScale({2, 2, 1});
         }},
        {"sprite aspect", [](Label&, LabelDraw& t) { t.recorder->SpriteWidth = 100; }},
    };

    Label& kept = AddLabel("Kept");
    DrawFrame();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.Name);
        change.Apply(kept, *this);
        const std::vector<DrawnRun> keptDraws = DrawFrame();

        Label& fresh = AddLabel("Fresh");
        fresh.SetText(kept.Text());
        fresh.SetFontSize(kept.FontSize());
        fresh.SetColor(kept.GetColor());
        fresh.SetHorizontal(kept.Horizontal());
        fresh.SetVertical(kept.Vertical());
        auto* keptRect = kept.GetComponent<Engine::UI::RectTransform>();
        fresh.GetComponent<Engine::UI::RectTransform>()->SetAnchoredPosition(keptRect->AnchoredPosition());
        fresh.GetComponent<Engine::UI::RectTransform>()->SetSizeDelta(keptRect->SizeDelta());
        fresh.GetTransform().SetLocalScale(kept.GetTransform().LocalScale());
        // Both labels are on the same canvas, so kept is hidden to leave fresh alone in the
        // recorded frame.
        kept.GetGameObject().SetActive(false);
        const std::vector<DrawnRun> freshDraws = DrawFrame();
        EXPECT_EQ(keptDraws, freshDraws);
        // Two empty lists would compare equal, so this makes sure something was drawn.
        EXPECT_FALSE(keptDraws.empty());

        // Hidden as well as destroyed, so it adds no draws to the next frame however late the
        // removal comes.
        fresh.GetGameObject().SetActive(false);
        Scene.Destroy(fresh.GetGameObject());
        kept.GetGameObject().SetActive(true);
    }
}

// A best-fit label is drawn at its fitted size and clipped at its box only when it does not fit
// at its floor; there an inline sprite past the box is left out.
TEST_F(LabelDraw, BestFitDrawsTheFittedSizeAndClipsOnlyBelowTheFloor) {
    Engine::UI::Label& label = AddLabel("Counter");
    label.SetBestFit(true);
    label.SetMinFontSize(10);
    label.SetText(std::string(25, '9'));
    std::vector<DrawnRun> drawn = DrawFrame();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].FontSize, 16);  // 25 x 8 = 200 across the 200 of the box
    EXPECT_EQ(drawn[0].Clip, std::nullopt);
    EXPECT_FALSE(label.LastFit().Clipped);

    // Even at the floor of 10 the digits take 50 x 5 = 250 of the 200 available, so the size stops
    // there and clipping takes over.
    label.SetText(std::string(50, '9') + "<sprite=0>");
    drawn = DrawFrame();
    ASSERT_EQ(drawn.size(), 1u) << "the sprite starts past the box";
    EXPECT_EQ(drawn[0].FontSize, 10);
    // The box in renderer space: y down from the screen's top.
    EXPECT_EQ(drawn[0].Clip, (Engine::RendererRect{40, 1280 - 380, 200, 80}));
    EXPECT_TRUE(label.LastFit().Clipped);

    // It fits again once the text is short.
    label.SetText("9");
    drawn = DrawFrame();
    ASSERT_EQ(drawn.size(), 1u);
    // Back at the size given to SetFontSize, the upper limit of the fit: one digit is only 10
    // wide.
    EXPECT_EQ(drawn[0].FontSize, 20);
    EXPECT_EQ(drawn[0].Clip, std::nullopt);
}

}  // namespace
