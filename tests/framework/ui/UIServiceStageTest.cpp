/*
 * Checks how the service arranges the dialogue layer and where it reports clicks. One test takes a
 * stack of dialogues through opens, hides and closes, comparing the layer's child order and the
 * fader's opacity and blocking after every step. The other clicks points on the stage and records
 * which widget, or the background, was reported. The steps within a test build on the ones before,
 * so their order matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIServiceFixture.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/UIBackgroundFader.h"

namespace {

using namespace UIServiceTesting;
using Orvelt::UISystem::DialogueBehaviourOptions;
using Orvelt::UISystem::UIReference;

class UIServiceStage : public UIServiceFixture {
protected:
    // The opacity given here is the value the fader's Transparency() should return while this
    // dialogue is the topmost visible one that fades.
    std::shared_ptr<DialogueBehaviourOptions> Fading(float opacity) {
        auto options = std::make_shared<DialogueBehaviourOptions>();
        options->FadeBackground = true;
        options->BackgroundTransparency = opacity;
        return options;
    }
    UIReference OpenDialogue(const std::string& name, std::shared_ptr<DialogueBehaviourOptions> options) {
        // Each dialogue gets a template under its own name, so Layer() can tell the layouts apart.
        // An existing key is kept, as adding it again would replace the template in the table.
        if (!Provider->Table.contains(name)) AddTemplate(name);
        return Service->Open<ProbeDialogue>(Model(name), name, {}, std::move(options));
    }
    // The dialogue layer's children by name ("fader" for the fader).
    std::vector<std::string> Layer() const {
        std::vector<std::string> names;
        const Engine::Transform& layer = Holder.LayerDialogue().GetTransform();
        for (std::size_t i = 0; i < layer.ChildCount(); ++i) {
            const Engine::GameObject& child = layer.GetChild(i).GetGameObject();
            // Takes the part after the last space, so "template a" becomes "a". For a name without
            // a space, rfind gives npos, adding 1 wraps to 0, and the whole name is kept.
            names.push_back(child.GetComponent<Orvelt::UISystem::UIBackgroundFader>() != nullptr
                                ? "fader"
                                : child.Name().substr(child.Name().rfind(' ') + 1));
        }
        return names;
    }
    Orvelt::UISystem::UIBackgroundFader& Fader() const { return Holder.BackgroundFader(); }
};

TEST_F(UIServiceStage, TheFaderFollowsTheTopFadingDialogue) {
    struct Step {
        const char* Name;
        std::function<void()> Action;
        std::vector<std::string> Layer;
        float Opacity;
        bool Blocks;
    };
    // The steps share these references: one step assigns a reference on opening, and later ones
    // hide or close through it. The table therefore works only when run from top to bottom.
    UIReference a, b, c, d;
    std::shared_ptr<Engine::CompletionSource<>> closingD;
    // The fader belongs directly below the topmost visible fading dialogue and takes its opacity.
    // With a at 0.6 and b at 0.8 it sits under b at 0.8; hiding b moves it under a at 0.6, though
    // b's layout stays on the layer. With no fading dialogue left it rests at the bottom with
    // opacity 0 and blocks nothing.
    const std::vector<Step> steps = {
        {"a fading dialogue opens", [&] { a = OpenDialogue("a", Fading(0.6f)); }, {"fader", "a"}, 0.6f, true},
        {"a second one opens over it", [&] { b = OpenDialogue("b", Fading(0.8f)); }, {"a", "fader", "b"}, 0.8f, true},
        {"one that does not fade leaves the fader",
         [&] { c = OpenDialogue("c", nullptr); },
         {"a", "fader", "b", "c"},
         0.8f,
         true},
        {"hiding the top fading one", [&] { Service->Hide(b, false); }, {"fader", "a", "b", "c"}, 0.6f, true},
        {"showing it again", [&] { Service->Show(b, false); }, {"a", "fader", "b", "c"}, 0.8f, true},
        {"a fading one opens above the rest",
         [&] { d = OpenDialogue("d", Fading(0.5f)); },
         {"a", "b", "c", "fader", "d"},
         0.5f,
         true},
        // While it closes its layout is still on the layer, above the fader's new place.
        {"it closes", [&] { Service->Close(d, false); }, {"a", "fader", "b", "c"}, 0.8f, true},
        {"the second one closes", [&] { Service->Close(b, false); }, {"fader", "a", "c"}, 0.6f, true},
        {"the last fading one closes", [&] { Service->Close(a, false); }, {"fader", "c"}, 0.0f, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Action();
        EXPECT_EQ(Layer(), step.Layer);
        EXPECT_FLOAT_EQ(Fader().Transparency(), step.Opacity);
        EXPECT_EQ(Fader().BlockRayCaster(), step.Blocks);
    }
}

TEST_F(UIServiceStage, ClicksReachTheWidgetTheyHitOrTheBackground) {
    // A screen over the whole screen; a fading dialogue on the right half, with an embedded
    // part on its upper half.
    const UIReference screen = Service->Open<ProbeScreen>(Model("screen"), std::string("screen"));
    auto dialogueModel = Model("dialogue");
    std::shared_ptr<ProbeEmbedded> part;
    dialogueModel->Assemble = [&](ProbeWidget& widget) {
        auto& rect = *widget.Layout()->GetComponent<Engine::UI::RectTransform>();
        rect.SetAnchors({0.5f, 0}, {1, 1});
        rect.SetAnchoredPosition({0, 0});
        ProbeLayout& layout = AddPart(widget.Layout()->GetGameObject(), "part");
        auto& partRect = *layout.GetComponent<Engine::UI::RectTransform>();
        // These anchors are relative to the dialogue, which itself spans the right half, so the
        // part covers the upper right quarter of the stage.
        partRect.SetAnchors({0, 0.5f}, {1, 1});
        partRect.SetAnchoredPosition({0, 0});
        part = widget.Service().CreateEmbeddedWidget<ProbeEmbedded>(
            Model("part"), Engine::ObjectRef<Orvelt::UISystem::UILayout>(&layout), widget.Reference(), {});
    };
    // The first opening uses the default options and has no fader in the way, which lets a click
    // beside the dialogue reach the screen. The same object is changed and passed again for the
    // second opening.
    auto options = std::make_shared<DialogueBehaviourOptions>();
    UIReference dialogue = Service->Open<ProbeDialogue>(dialogueModel, std::string("dialogue"), {}, options);

    std::vector<std::string> heard;
    // The references and the part are captured by reference, so after the dialogue is opened again
    // the comparisons use the new widgets without a new handler.
    Service->OnClickDetected().Add([&](const UIReference& reference, const Engine::UI::PointerEventData&) {
        heard.push_back(reference == screen              ? "screen"
                        : reference == dialogue          ? "dialogue"
                        : reference == part->Reference() ? "part"
                                                         : "?");
    });
    Service->OnRootClickDetected().Add([&](const Engine::UI::PointerEventData&) { heard.push_back("background"); });

    // At x 500 the clicks fall on the dialogue's half: y 300 is below the part and y 1000 is on
    // it. At x 100 the click passes left of the dialogue and lands on the screen.
    Click(500, 300);
    Click(500, 1000);
    Click(100, 600);
    EXPECT_EQ(heard, (std::vector<std::string>{"dialogue", "part", "screen"}));

    // Behind a fading dialogue the fader takes the clicks as background clicks; once the screen
    // is gone, so does the background panel.
    Service->Close(dialogue, false);
    // Changed only after the first dialogue has closed, so the new setting takes effect with the
    // next opening.
    options->FadeBackground = true;
    heard.clear();
    dialogue = Service->Open<ProbeDialogue>(dialogueModel, std::string("dialogue"), {}, options);
    Click(100, 600);
    // The fader lies below the dialogue, so a click on the dialogue itself still goes to the
    // dialogue.
    Click(500, 300);
    Service->Close(dialogue, false);
    Service->Close(screen, false);
    Click(100, 600);
    // The first "background" comes by way of the fader and the last by way of the panel; both
    // arrive through the root click event and carry no widget reference.
    EXPECT_EQ(heard, (std::vector<std::string>{"background", "dialogue", "background"}));
}

}  // namespace
