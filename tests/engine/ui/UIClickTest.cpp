#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "UIFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

namespace {

using Engine::UI::Button;
using Engine::UI::CanvasGroup;
using UITest::ClickRecorder;

class UIClick : public UITest::UIFixture {
protected:
    // Screen canvas (order 0): a background click panel over the whole screen and two
    // overlapping buttons, the later one on top. Dialogue canvas (order 10), made first so it
    // is not on top by creation order: a full-screen fader in a canvas group and a panel on
    // the right half.
    void SetUp() override {
        Engine::GameObject& dialogues = MakeCanvas("Dialogues", 10);
        fader = &MakeFullArea(dialogues, "Fader");
        faderGroup = &fader->AddComponent<CanvasGroup>();
        faderRecorder = &fader->AddComponent<ClickRecorder>();
        dialog = &MakeElement(dialogues, "Dialog", {360, 0, 360, 1280});
        dialogRecorder = &dialog->AddComponent<ClickRecorder>();

        Engine::GameObject& screen = MakeCanvas("Screen", 0);
        background = &MakeFullArea(screen, "Background").AddComponent<ClickRecorder>();
        lower = &MakeElement(screen, "Lower", {100, 100, 100, 100}).AddComponent<Button>();
        upper = &MakeElement(screen, "Upper", {150, 150, 100, 100}).AddComponent<Button>();
        lower->OnClick().Add([this] { clicks.push_back("lower"); });
        upperHeard = upper->OnClick().Add([this] { clicks.push_back("upper"); });
    }

    Engine::GameObject* fader = nullptr;
    Engine::EventHandlerId upperHeard = 0;
    CanvasGroup* faderGroup = nullptr;
    ClickRecorder* faderRecorder = nullptr;
    Engine::GameObject* dialog = nullptr;
    ClickRecorder* dialogRecorder = nullptr;
    ClickRecorder* background = nullptr;
    Button* lower = nullptr;
    Button* upper = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(UIClick, TopmostElementTakesTheClickThroughCanvasesAndGroups) {
    struct Case {
        const char* Name;
        bool FaderBlocks;
        float X, Y;
        const char* Expected;
    };
    const Case cases[] = {
        {"higher canvas wins over the screen", false, 500, 500, "dialog"},
        {"blocking fader takes what it covers", true, 160, 160, "fader"},
        {"fader that does not block lets clicks through", false, 160, 160, "upper"},
        {"later sibling is over the earlier", false, 175, 175, "upper"},
        {"earlier sibling where it alone lies", false, 110, 110, "lower"},
        {"background behind the buttons", false, 50, 600, "background"},
    };
    for (const Case& c : cases) {
        faderGroup->SetBlocksRaycasts(c.FaderBlocks);
        clicks.clear();
        faderRecorder->Clicks = dialogRecorder->Clicks = background->Clicks = 0;
        Click(c.X, c.Y);
        std::string got = clicks.empty() ? "" : clicks.front();
        if (faderRecorder->Clicks) got += "fader";
        if (dialogRecorder->Clicks) got += "dialog";
        if (background->Clicks) got += "background";
        EXPECT_EQ(got, c.Expected) << c.Name;
        EXPECT_LE(clicks.size() + faderRecorder->Clicks + dialogRecorder->Clicks + background->Clicks, 1u) << c.Name;
    }
}

TEST_F(UIClick, InactiveAndNonTargetElementsAreSkipped) {
    faderGroup->SetBlocksRaycasts(false);
    upper->GetGameObject().SetActive(false);
    Click(175, 175);
    EXPECT_EQ(clicks, std::vector<std::string>{"lower"});

    // A graphic that does not take rays is looked through; a label on a button still sends
    // its clicks to the button, the nearest handler above it.
    lower->GetComponent<Engine::UI::Image>()->SetRaycastTarget(false);
    Engine::GameObject& caption = MakeFullArea(lower->GetGameObject(), "Caption");
    clicks.clear();
    Click(110, 110);
    EXPECT_EQ(clicks, std::vector<std::string>{"lower"});
    caption.GetComponent<Engine::UI::Image>()->SetRaycastTarget(false);
    clicks.clear();
    Click(110, 110);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(background->Clicks, 1);
}

TEST_F(UIClick, ButtonThatIsNotInteractableIgnoresClicksAndLooksDisabled) {
    faderGroup->SetBlocksRaycasts(false);
    auto* image = upper->GetComponent<Engine::UI::Image>();
    EXPECT_EQ(image->Tint(), upper->NormalColor());

    upper->SetInteractable(false);
    Click(175, 175);
    // Swallowed by the disabled button: not passed to the button or the panel below.
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(background->Clicks, 0);
    EXPECT_EQ(image->Tint(), upper->DisabledColor());

    // A canvas group above that is not interactable does the same.
    upper->SetInteractable(true);
    auto& group = upper->GetGameObject().AddComponent<CanvasGroup>();
    group.SetInteractable(false);
    Click(175, 175);
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(image->Tint(), upper->DisabledColor());

    group.SetInteractable(true);
    Click(175, 175);
    EXPECT_EQ(clicks, std::vector<std::string>{"upper"});
    EXPECT_EQ(image->Tint(), upper->NormalColor());

    // Only the primary button clicks.
    clicks.clear();
    Runtime.Service<Engine::Input>().QueueTap(175, 175, 2);
    Runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(clicks.empty());
}

// The element a press and a release must share is the handler's object: a caption on a button
// is part of the button, the click panel behind is another element.
TEST_F(UIClick, APressAndAReleaseClickOnlyOnTheSameElement) {
    faderGroup->SetBlocksRaycasts(false);
    MakeElement(upper->GetGameObject(), "Caption", {0, 0, 50, 50});
    Engine::Input& input = Runtime.Service<Engine::Input>();
    const auto queue = [&](Engine::PointerPhase phase, float x, float y, int button) {
        input.QueuePointer({phase, Engine::MousePointer, x, y, button});
    };
    struct Case {
        const char* Name;
        float FromX, FromY, ToX, ToY;
        const char* Expected;
    };
    const Case cases[] = {
        {"from the caption to the button's own graphic", 160, 160, 240, 240, "upper"},
        {"from the button to the panel behind", 240, 240, 50, 600, ""},
        {"from the panel to a button", 50, 600, 240, 240, ""},
        {"from one button to the other", 110, 110, 240, 240, ""},
        {"within the panel", 50, 600, 60, 900, "background"},
    };
    for (const Case& c : cases) {
        clicks.clear();
        background->Clicks = 0;
        queue(Engine::PointerPhase::Press, c.FromX, c.FromY, 0);
        queue(Engine::PointerPhase::Release, c.ToX, c.ToY, 0);
        Runtime.Step(1.0f / 60.0f);
        std::string got = clicks.empty() ? "" : clicks.front();
        if (background->Clicks) got += "background";
        EXPECT_EQ(got, c.Expected) << c.Name;
    }
    // Each mouse button is pressed and released on its own: a secondary release does not end a
    // primary press.
    clicks.clear();
    queue(Engine::PointerPhase::Press, 240, 240, 0);
    queue(Engine::PointerPhase::Release, 240, 240, 2);
    Runtime.Step(1.0f / 60.0f);
    EXPECT_TRUE(clicks.empty());
    queue(Engine::PointerPhase::Release, 240, 240, 0);
    Runtime.Step(1.0f / 60.0f);
    EXPECT_EQ(clicks, std::vector<std::string>{"upper"});
}

TEST_F(UIClick, ListenerThatRemovesItselfWhileHandlingStillLetsTheOthersRun) {
    faderGroup->SetBlocksRaycasts(false);
    Engine::EventHandlerId once = 0;
    Engine::EventHandlerId late = 0;
    once = upper->OnClick().Add([&] {
        clicks.push_back("once");
        upper->OnClick().Remove(once);
        // A listener added during the click first hears the next one.
        late = upper->OnClick().Add([&] { clicks.push_back("late"); });
    });
    Click(175, 175);
    EXPECT_EQ(clicks, (std::vector<std::string>{"upper", "once"}));
    clicks.clear();
    Click(175, 175);
    EXPECT_EQ(clicks, (std::vector<std::string>{"upper", "late"}));

    // A listener that turns the button off and hides it: this click finishes, the next
    // one goes to the button beneath.
    upper->OnClick().Remove(upperHeard);
    upper->OnClick().Remove(late);
    upper->OnClick().Add([&] {
        clicks.push_back("hide");
        upper->SetInteractable(false);
        upper->GetGameObject().SetActive(false);
    });
    upper->OnClick().Add([&] { clicks.push_back("after"); });
    clicks.clear();
    Click(175, 175);
    Click(175, 175);
    EXPECT_EQ(clicks, (std::vector<std::string>{"hide", "after", "lower"}));
}

TEST_F(UIClick, HandlerThatDestroysItsObjectAndAFailingHandler) {
    faderGroup->SetBlocksRaycasts(false);
    upper->OnClick().Add([&] { Engine::Destroy(upper->GetGameObject()); });
    lower->OnClick().Add([] { throw Engine::Exception("boom"); });
    Engine::Log::Capture log;
    Click(175, 175);
    EXPECT_EQ(clicks, std::vector<std::string>{"upper"});
    // Gone at the end of that frame: the next click reaches the button underneath, whose
    // throwing listener is logged without stopping the frame.
    Click(175, 175);
    EXPECT_EQ(clicks, (std::vector<std::string>{"upper", "lower"}));
    EXPECT_TRUE(log.Contains("boom", Engine::LogLevel::Error));
    Click(50, 600);
    EXPECT_EQ(background->Clicks, 1);
}

}  // namespace
