/*
 * Builds trees of probe widgets and checks how they are walked, opened, closed and edited. The
 * larger fixture makes its layouts first, then builds a screen whose assemble callbacks add the
 * children, which gives sixteen widgets in all. The tests drive that tree through OpenTree and
 * CloseTree and finish its animations by hand. Widget hooks, state changes, layouts and animations
 * all write to the one Log, so a test clears it before the stretch it compares. The later tests
 * build small trees of their own to check walks, child lookup and the requests passed to the
 * service.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WidgetFixture.h"

namespace {

using namespace UITesting;
using Orvelt::UISystem::AnimationCategory;
using Orvelt::UISystem::UIWidgetState;

// The battle screen's shape: a screen with a currency counter, a panel of six stat rows and an
// ability bar of six slots, each widget on a layout of its own, made while the screen and its
// children assemble. The screen, the currency and the bar animate.
class BattleShapedTree : public WidgetFixture {
protected:
    // The first test below compares the child counts with a literal 6, so a change to Rows or
    // Slots has to be made there too. PreOrder and PostOrder follow these constants by themselves.
    static constexpr int Rows = 6;
    static constexpr int Slots = 6;

    // The category decides when an animation plays: OpenForwardCloseBackward runs in both
    // directions, while Open runs on opening alone. That is why closing the tree waits for the
    // fade and the slide but not for the currency pop.
    std::shared_ptr<ManualAnimation> ScreenFade = Animation("screen fade", AnimationCategory::OpenForwardCloseBackward);
    std::shared_ptr<ManualAnimation> CurrencyPop = Animation("currency pop", AnimationCategory::Open);
    std::shared_ptr<ManualAnimation> BarSlide = Animation("bar slide", AnimationCategory::OpenForwardCloseBackward);
    std::shared_ptr<ProbeScreen> Screen;

    void SetUp() override {
        auto& screenLayout = MakeLayout("screen");
        auto& currencyLayout = MakeLayout("currency", &screenLayout.GetGameObject());
        auto& panelLayout = MakeLayout("panel", &screenLayout.GetGameObject());
        auto& barLayout = MakeLayout("bar", &screenLayout.GetGameObject());
        AddAnimations(screenLayout, {ScreenFade});
        AddAnimations(currencyLayout, {CurrencyPop});
        AddAnimations(barLayout, {BarSlide});
        // Rows get objects of their own at the scene's top level, while slots sit under the bar's
        // object. The widget tree does not depend on this: a row belongs to the panel because the
        // panel's callback makes it.
        for (int i = 0; i < Rows; ++i) _rowLayouts.push_back(&MakeLayout(Row(i)));
        for (int i = 0; i < Slots; ++i) _slotLayouts.push_back(&MakeLayout(Slot(i), &barLayout.GetGameObject()));

        // The callbacks run inside Build, so each layout they use must exist by now. The order of
        // the AddChild calls is the sibling order the walks report: currency, panel, bar.
        Screen = Build<ProbeScreen>("screen", screenLayout, nullptr, nullptr, [&](IUIWidget& screen) {
            AddChild(screen, "currency", currencyLayout);
            AddChild(screen, "panel", panelLayout, [this](IUIWidget& panel) {
                for (int i = 0; i < Rows; ++i) AddChild(panel, Row(i), *_rowLayouts[i]);
            });
            AddChild(screen, "bar", barLayout, [this](IUIWidget& bar) {
                for (int i = 0; i < Slots; ++i) AddChild(bar, Slot(i), *_slotLayouts[i]);
            });
        });
    }

    static std::string Row(int i) { return "row" + std::to_string(i); }
    static std::string Slot(int i) { return "slot" + std::to_string(i); }

    // Widget names in pre-order and in post-order.
    static std::vector<std::string> PreOrder() {
        // Spelled out by hand instead of taken from Traverse, so the walk is checked against an
        // independent list. A parent stands before its children, and a whole branch is finished
        // before the next sibling starts.
        std::vector<std::string> names = {"screen", "currency", "panel"};
        for (int i = 0; i < Rows; ++i) names.push_back(Row(i));
        names.push_back("bar");
        for (int i = 0; i < Slots; ++i) names.push_back(Slot(i));
        return names;
    }
    // Children stand before their parent, yet siblings keep first-to-last order, so this is not
    // PreOrder reversed: it starts with currency, where the reverse would start with slot5.
    static std::vector<std::string> PostOrder() {
        std::vector<std::string> names = {"currency"};
        for (int i = 0; i < Rows; ++i) names.push_back(Row(i));
        names.push_back("panel");
        for (int i = 0; i < Slots; ++i) names.push_back(Slot(i));
        names.push_back("bar");
        names.push_back("screen");
        return names;
    }

    // Names are read through each widget's reference, so a widget that had died would show up as
    // "gone" instead of its name.
    std::vector<std::string> Walk(bool inverse) {
        std::vector<std::string> names;
        auto record = [&](IUIWidget& widget) { names.push_back(NameOf(widget.Reference())); };
        IUIWidget& root = *Screen;
        if (inverse) {
            root.InverseTraverse(record);
        } else {
            root.Traverse(record);
        }
        return names;
    }

private:
    // Borrowed pointers, indexed by row or slot number. SetUp fills them before Build because the
    // assemble callbacks read them.
    std::vector<ProbeLayout*> _rowLayouts;
    std::vector<ProbeLayout*> _slotLayouts;
};

TEST_F(BattleShapedTree, ChildrenAreListedInTheOrderTheyWereMadeUnderTheirMaker) {
    IUIWidget& root = *Screen;
    // Stops the test on a wrong count, since the lines below index children up to 2. Index 1 is
    // the panel and index 2 the bar.
    ASSERT_EQ(root.Children().size(), 3u);
    EXPECT_EQ(root.Children()[1]->Children().size(), 6u);
    EXPECT_EQ(root.Children()[2]->Children().size(), 6u);
    EXPECT_EQ(root.Children()[2]->Parent().get(), &root);
    // Each child was made through the screen's own operations, with the screen as parent.
    EXPECT_EQ(Service.Calls[0], "CreateEmbedded <facade> screen");
    EXPECT_EQ(Walk(false), PreOrder());
    EXPECT_EQ(Walk(true), PostOrder());
    EXPECT_EQ(Screen->GetChildWidget(root.Children()[0]->ViewModel()), root.Children()[0]);
}

TEST_F(BattleShapedTree, OneJournalOfOpeningAndClosing) {
    // Building the tree has already logged assemble lines and Created states; they are dropped so
    // the journal starts with the opening.
    Log.clear();
    // The call runs as far as OpenTree's WhenAll and leaves three animations playing. They are
    // finished with the screen's last, so the task must still be pending after the other two.
    Engine::Task<> opening = OpenTree(*Screen);
    BarSlide->Finish();
    CurrencyPop->Finish();
    EXPECT_FALSE(opening.IsCompleted());
    ScreenFade->Finish();
    ASSERT_TRUE(opening.IsCompletedSuccessfully());

    // OpenTree marks the root Opening before it mounts anything and again in its loop over every
    // widget, so this line is expected twice, here and in the pre-order loop further down.
    std::vector<std::string> expected = {"screen: Opening"};
    for (const auto& name : PreOrder()) expected.push_back(name + " layout mounted");
    for (const auto& name : PostOrder()) {
        expected.push_back(name + " layout initialised");
        expected.push_back(name + " initialise");
        expected.push_back(name + " initialised");
    }
    // OpenTree sets a widget's state and calls its Open before moving to the next one, so an
    // animation's line directly follows its own widget's state line.
    for (const auto& name : PreOrder()) {
        expected.push_back(name + ": Opening");
        if (name == "screen") expected.push_back("screen fade forwards");
        if (name == "currency") expected.push_back("currency pop forwards");
        if (name == "bar") expected.push_back("bar slide forwards");
    }
    // No widget becomes Open until every animation has ended, and the screen comes last.
    for (const auto& name : PostOrder()) expected.push_back(name + ": Open");
    EXPECT_EQ(Log, expected);

    Log.clear();
    Engine::Task<> closing = CloseTree(*Screen, true);
    // Two animations are finished here, not three, because the currency pop has no part in
    // closing.
    ScreenFade->Finish();
    EXPECT_FALSE(closing.IsCompleted());
    BarSlide->Finish();
    ASSERT_TRUE(closing.IsCompletedSuccessfully());

    expected.clear();
    for (const auto& name : PreOrder()) {
        expected.push_back(name + ": Closing");
        if (name == "screen") expected.push_back("screen fade backwards");
        if (name == "bar") expected.push_back("bar slide backwards");
    }
    for (const auto& name : PostOrder()) expected.push_back(name + ": Closed");
    // De-initialising goes parent first, the opposite of initialising, and starts only after every
    // widget is Closed.
    for (const auto& name : PreOrder()) {
        expected.push_back(name + " de-initialise");
        expected.push_back(name + " de-initialised");
    }
    EXPECT_EQ(Log, expected);
}

// Adds no tree of its own; each test builds the few widgets it needs.
class WidgetTree : public WidgetFixture {};

TEST_F(WidgetTree, WalksOfALeafAndWalksWithoutAction) {
    auto& layout = MakeLayout("leaf");
    auto leaf = Build<ProbeEmbedded>("leaf", layout);
    IUIWidget& contract = *leaf;
    int visits = 0;
    contract.Traverse([&](IUIWidget& widget) {
        EXPECT_EQ(&widget, &contract);
        ++visits;
    });
    contract.InverseTraverse([&](IUIWidget&) { ++visits; });
    // A leaf is visited once by each walk, 1 + 1 = 2.
    EXPECT_EQ(visits, 2);
    // An empty action must be accepted; an exception from either call would fail the test.
    contract.Traverse(nullptr);
    contract.InverseTraverse(nullptr);
}

TEST_F(WidgetTree, AWalkGoesOverTheTreeAsItStoodWhenItBegan) {
    auto& rootLayout = MakeLayout("root");
    auto& aLayout = MakeLayout("a");
    auto& bLayout = MakeLayout("b");
    auto& lateLayout = MakeLayout("late");
    auto root = Build<ProbeScreen>("root", rootLayout);
    auto a = Build<ProbeEmbedded>("a", aLayout, nullptr, root);
    auto b = Build<ProbeEmbedded>("b", bLayout, nullptr, root);
    IUIWidget& contract = *root;

    std::vector<std::string> visited;
    contract.Traverse([&](IUIWidget& widget) {
        visited.push_back(NameOf(widget.Reference()));
        // The change is made on the first visit, before a and b have had their turn, so both edits
        // could still affect the rest of the walk.
        if (&widget == &contract) {
            // A hook that changes the tree while it is walked: b goes (and nothing else holds
            // it), a child joins a.
            contract.UnregisterChildren(b);
            // With the tree's hold and the test's hold both gone, b is still expected in the list,
            // so the walk itself has to keep its widgets alive.
            b.reset();
            Build<ProbeEmbedded>("late", lateLayout, nullptr, a);
        }
    });
    EXPECT_EQ(visited, (std::vector<std::string>{"root", "a", "b"}));
    visited.clear();
    contract.InverseTraverse([&](IUIWidget& widget) { visited.push_back(NameOf(widget.Reference())); });
    // A new walk sees the edited tree: late has joined under a, and b is gone.
    EXPECT_EQ(visited, (std::vector<std::string>{"late", "a", "root"}));
}

TEST_F(WidgetTree, ChildrenAreKeyedByTheirViewModelAndLeaveOnlyAsThemselves) {
    auto& rootLayout = MakeLayout("root");
    auto root = Build<ProbeScreen>("root", rootLayout);
    IUIWidget& contract = *root;
    auto shared = Describe("row");
    auto first = std::make_shared<ProbeEmbedded>();
    auto duplicate = std::make_shared<ProbeEmbedded>();
    auto& firstLayout = MakeLayout("first");
    auto& duplicateLayout = MakeLayout("duplicate");
    BuildAs(first, shared, firstLayout, nullptr, root);
    // Both widgets carry the same view model, which is the key, so root refuses the second one
    // although it is a different object on a different layout.
    EXPECT_THROW(BuildAs(duplicate, shared, duplicateLayout, nullptr, root), DuplicateKeyException);

    // Unregistering the rejected twin leaves the registered child in place.
    contract.UnregisterChildren(duplicate);
    ASSERT_EQ(contract.Children().size(), 1u);
    EXPECT_EQ(contract.Children()[0], first);
    EXPECT_EQ(root->GetChildWidget(shared), first);
    // A child of another class, or none, is not found.
    EXPECT_THROW(root->GetChildWidget<ProbeDialogue>(shared), ChildWidgetNotFound);
    EXPECT_EQ(root->GetChildWidget<ProbeEmbedded>(shared), first);
    EXPECT_THROW(root->GetChildWidget(Describe("nobody")), ChildWidgetNotFound);

    contract.UnregisterChildren(first);
    EXPECT_TRUE(contract.Children().empty());
    // Removing a child that has already left must do nothing, not throw.
    contract.UnregisterChildren(first);
    EXPECT_THROW(root->GetChildWidget(shared), ChildWidgetNotFound);
}

TEST_F(WidgetTree, TheWidgetsRequestsReachTheServiceWithTheRightReferences) {
    auto& rootLayout = MakeLayout("root");
    auto& childLayout = MakeLayout("child");
    auto root = Build<ProbeScreen>("root", rootLayout);
    auto child = Build<ProbeEmbedded>("child", childLayout, nullptr, root);
    Service.Calls.clear();

    root->CloseChild(*child, true);
    root->ShowChild(*child, false);
    root->HideChild(*child, true);
    (void)root->OpenChild<ProbeDialogue>(Describe("dialogue"), "DialogueLayout");
    (void)root->OpenEmbeddedWidget<ProbeEmbedded>(Describe("embedded"), "RowLayout", {});
    // Close, show and hide name the child they act on, while the two open requests name root, the
    // widget that asks.
    EXPECT_EQ(Service.Calls,
              (std::vector<std::string>{"Close child animated", "Show child at once", "Hide child animated",
                                        "Open DialogueLayout root", "OpenEmbedded RowLayout root"}));

    std::vector<bool> requests;
    static_cast<IUIWidget&>(*child).OnClosingRequested().Add([&](IUIWidget& widget, bool animated) {
        EXPECT_EQ(&widget, static_cast<IUIWidget*>(child.get()));
        requests.push_back(animated);
    });
    child->RequestClosing(false);
    // The single entry shows that the event fired once and that the flag passed through unchanged.
    EXPECT_EQ(requests, (std::vector<bool>{false}));
}

}  // namespace
