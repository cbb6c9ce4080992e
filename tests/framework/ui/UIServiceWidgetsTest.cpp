#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UIServiceFixture.h"
#include "UITestKit.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/UIWidgetKinds.h"

// The UI service driving the real widget kinds: closing conditions fed by clicks that the
// engine's hit testing routes through the stage's layers.
namespace {

using namespace UIServiceTesting;
using Orvelt::UISystem::UIReference;
using State = Orvelt::UISystem::UIWidgetState;

struct Content final : Orvelt::MVVM::IViewModel {};

class Part final : public Orvelt::UISystem::UIEmbeddedWidget<ProbeLayout, Content> {};

// Its content is an embedded part of its own layout (the layout's first child).
class Panel final : public Orvelt::UISystem::UIDialogue<ProbeLayout, Content> {
public:
    std::shared_ptr<Part> Inner;
    std::size_t ConditionCount() const { return ClosingConditions().size(); }

protected:
    void AssembleChildWidgets() override {
        auto* layout = Layout().GetTransform().GetChild(0).GetGameObject().GetComponent<ProbeLayout>();
        Inner = CreateEmbeddedWidget<Part>(std::make_shared<Content>(),
                                           Engine::ObjectRef<Orvelt::UISystem::UILayout>(layout));
    }
};

class Backdrop final : public Orvelt::UISystem::UIScreen<ProbeLayout, Content> {};
class Tip final : public Orvelt::UISystem::UITooltip<ProbeLayout, Content> {};

class UIServiceWidgets : public UIServiceFixture {
protected:
    UIServiceWidgets() {
        // The panel covers the right half; its part the panel's upper half. The tip is a small
        // square near the bottom-left corner.
        Engine::GameObject& panel = AddTemplate("panel");
        Place(panel, {0.5f, 0}, {1, 1});
        Place(AddPart(panel, "content").GetGameObject(), {0, 0.5f}, {1, 1});
        Place(AddTemplate("tip"), {0, 0}, {0.1f, 0.1f});
    }

    static void Place(Engine::GameObject& object, Engine::Vector2 min, Engine::Vector2 max) {
        auto& rect = *object.GetComponent<Engine::UI::RectTransform>();
        rect.SetAnchors(min, max);
        rect.SetAnchoredPosition({0, 0});
    }

    std::shared_ptr<Orvelt::UISystem::DialogueBehaviourOptions> ClosingOnMisClick(bool fade) {
        auto options = std::make_shared<Orvelt::UISystem::DialogueBehaviourOptions>();
        options->CloseIfMisClick = true;
        options->FadeBackground = fade;
        options->Animated = false;
        return options;
    }

    // Points of the screen (720 x 1280) on each element.
    static constexpr Engine::Vector2 OnPanel{540, 300};
    static constexpr Engine::Vector2 OnContent{540, 1000};
    static constexpr Engine::Vector2 OnBackdrop{200, 640};
    static constexpr Engine::Vector2 OnTip{30, 60};
    void ClickAt(Engine::Vector2 point) { Click(point.X, point.Y); }
};

TEST_F(UIServiceWidgets, ClicksRoutedThroughTheLayersReachTheRightClosingConditions) {
    const UIReference backdrop = Service->Open<Backdrop>(std::make_shared<Content>(), std::string("screen"));

    // A click on the dialogue or on its own content keeps it; a click on another widget closes it.
    UIReference panel =
        Service->Open<Panel>(std::make_shared<Content>(), std::string("panel"), {}, ClosingOnMisClick(false));
    ASSERT_EQ(panel.WidgetState(), State::Open);
    ClickAt(OnPanel);
    ClickAt(OnContent);
    EXPECT_EQ(panel.WidgetState(), State::Open);
    ClickAt(OnBackdrop);
    EXPECT_EQ(panel.Widget(), nullptr);

    // Behind a fading dialogue the fader takes the click: a background click closes it too.
    panel = Service->Open<Panel>(std::make_shared<Content>(), std::string("panel"), {}, ClosingOnMisClick(true));
    ClickAt(OnBackdrop);
    EXPECT_EQ(panel.Widget(), nullptr);
    EXPECT_FALSE(Holder.BackgroundFader().BlockRayCaster());

    // A tooltip with its default conditions: a click on it closes it, as does one elsewhere.
    UIReference tip = Service->Open<Tip>(std::make_shared<Content>(), std::string("tip"));
    ClickAt(OnTip);
    EXPECT_EQ(tip.Widget(), nullptr);
    tip = Service->Open<Tip>(std::make_shared<Content>(), std::string("tip"));
    ClickAt(OnBackdrop);
    EXPECT_EQ(tip.Widget(), nullptr);

    EXPECT_EQ(backdrop.WidgetState(), State::Open);
    EXPECT_EQ(Service->WidgetCount(), 1u);
    EXPECT_EQ(HandedOut(), 1);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(UIServiceWidgets, AWidgetClosedWhileItsOpeningPlaysLeavesItsLayoutAlone) {
    UITesting::Journal journal;
    auto opening =
        std::make_shared<UITesting::ManualAnimation>(journal, "open", Orvelt::UISystem::AnimationCategory::Open);
    // Animations set in code are not copied with a template: give them to the idle instance
    // that the next opening will take.
    Handle instance = Pool->Get("panel").Result();
    auto& animations = instance->AddComponent<UITesting::ListedAnimations>();
    animations.List = {opening};
    instance->GetComponent<ProbeLayout>()->AnimationsProviders = {
        Engine::ObjectRef<Orvelt::UISystem::AnimationProvider>(&animations)};
    Pool->ReturnToPool(instance);

    const UIReference first =
        Service->Open<Panel>(std::make_shared<Content>(), std::string("panel"), {}, ClosingOnMisClick(false));
    const std::shared_ptr<Orvelt::UISystem::IUIWidget> closed = first.Widget();
    Service->Close(first, false);
    ASSERT_EQ(closed->State(), State::Closed);

    // The layout serves the next dialogue while the first one's opening animation still plays.
    const UIReference second =
        Service->Open<Panel>(std::make_shared<Content>(), std::string("panel"), {}, ClosingOnMisClick(false));
    ASSERT_EQ(second.Widget()->Layout(), closed->Layout());
    int relayedToClosed = 0;
    closed->OnPointerClickDetected().Add([&](Orvelt::UISystem::IUIWidget&, const auto&) { ++relayedToClosed; });
    opening->FinishAtOnce();
    EXPECT_EQ(second.WidgetState(), State::Open);
    EXPECT_EQ(closed->State(), State::Closed);
    EXPECT_EQ(std::dynamic_pointer_cast<Panel>(closed)->ConditionCount(), 0u);
    ClickAt(OnPanel);
    EXPECT_EQ(relayedToClosed, 0);
    EXPECT_EQ(second.WidgetState(), State::Open);
    EXPECT_TRUE(Failures().empty());
}

}  // namespace
