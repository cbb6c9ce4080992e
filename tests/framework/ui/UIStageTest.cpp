#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UIStageFixture.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/ui/UIBackgroundFader.h"
#include "framework/ui/UIClickPanel.h"

namespace {

using Orvelt::UISystem::UIClickPanel;

class UIStage : public UIStageTesting::UIStageFixture {
protected:
    // Notes each click that reaches `panel` under `name`.
    void Listen(UIClickPanel& panel, const std::string& name) {
        panel.OnPointerClickDetected().Add(
            [this, name](const Engine::UI::PointerEventData&) { heard.push_back(name); });
    }
    std::vector<std::string> heard;
};

TEST_F(UIStage, LayersTakeClicksInDrawingOrderOverTheBackgroundPanel) {
    Click(100, 100);  // nobody listens yet: the click goes nowhere
    Listen(Holder.ClickPanel(), "background");
    Click(100, 100);
    EXPECT_EQ(heard, std::vector<std::string>{"background"});

    // One panel on each layer, added from the top layer down: creation order must not matter.
    struct Case {
        Orvelt::UISystem::UICanvas* Layer;
        const char* Name;
    };
    const std::vector<Case> layers = {
        {&Holder.LayerTooltip(), "tooltip"}, {&Holder.LayerDialogue(), "dialogue"}, {&Holder.LayerScreen(), "screen"}};
    std::vector<Engine::GameObject*> panels;
    for (const Case& c : layers) {
        Engine::GameObject& panel = MakePanel(c.Layer->GetTransform(), c.Name);
        auto& clicks = panel.AddComponent<UIClickPanel>();
        Listen(clicks, c.Name);
        panels.push_back(&panel);
    }
    // The topmost remaining layer takes the click; with none left the background does.
    for (Engine::GameObject* panel : panels) {
        heard.clear();
        Click(100, 100);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0], panel->Name());
        panel->SetActive(false);
    }
    heard.clear();
    Click(100, 100);
    EXPECT_EQ(heard, std::vector<std::string>{"background"});
}

TEST_F(UIStage, TheFaderSitsFirstOnTheDialogueLayerAndCatchesClicksOnlyWhileItBlocks) {
    Orvelt::UISystem::UIBackgroundFader& fader = Holder.BackgroundFader();
    ASSERT_EQ(fader.GetTransform().Parent(), &Holder.LayerDialogue().GetTransform());
    EXPECT_EQ(fader.GetTransform().GetSiblingIndex(), 0u);
    // Invisible and click-through until a dialogue asks for it.
    EXPECT_EQ(fader.Transparency(), 0.0f);
    EXPECT_FALSE(fader.BlockRayCaster());

    Listen(Holder.ClickPanel(), "background");
    Listen(fader.ClickPanel(), "fader");
    Click(300, 600);
    EXPECT_EQ(heard, std::vector<std::string>{"background"});

    fader.SetTransparency(0.5f);
    fader.SetBlockRayCaster(true);
    const Engine::UI::CanvasGroup* group = fader.GetGameObject().GetComponent<Engine::UI::CanvasGroup>();
    EXPECT_EQ(group->Alpha(), 0.5f);
    EXPECT_TRUE(group->BlocksRaycasts());
    EXPECT_EQ(fader.Transparency(), 0.5f);
    heard.clear();
    Click(300, 600);
    EXPECT_EQ(heard, std::vector<std::string>{"fader"});

    // A dialogue placed above the fader takes its own clicks.
    Engine::GameObject& dialogue = MakePanel(Holder.LayerDialogue().GetTransform(), "dialogue");
    Listen(dialogue.AddComponent<UIClickPanel>(), "dialogue");
    heard.clear();
    Click(300, 600);
    EXPECT_EQ(heard, std::vector<std::string>{"dialogue"});
}

}  // namespace
