/*
 * Drives a screen widget through its IUIWidget contract without the full UI service, checking
 * state notices, signals, construction, transitions, clicks and teardown. Tests take a layout from
 * the fixture, usually build a ProbeScreen on it and then call the contract's steps by hand, so
 * the order of calls in a test is part of what it checks. The fixture's Log is shared by the
 * widget's hooks, the state logger, the animations and the disposables. That is why tests clear it
 * right before the step they measure and then compare the whole list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "framework/mvvm/CastErrors.h"

namespace {

using namespace UITesting;
using Orvelt::UISystem::AnimationCategory;
using Orvelt::UISystem::UIWidgetState;

class UIWidgetTest : public WidgetFixture {};

// Covers adding a handler twice, adding null, removing twice and a handler that throws.
// SetCurrentState stores the new state first and then calls the handlers in the order they were
// added.
TEST_F(UIWidgetTest, StateHandlersHearEveryChangeOnceEachAndAFailureStopsThem) {
    auto& layout = MakeLayout("panel");
    auto widget = Build<ProbeScreen>("screen", layout);
    IUIWidget& contract = *widget;
    // Building already logs state changes, and these must not mix with the lines compared at the
    // end.
    Log.clear();

    std::vector<std::string> heard;
    auto handler = MakeStateChangedHandler([&](const StateChangedArgs& args) {
        // Reads the state from the widget as well as from the arguments: "now Opening" proves the
        // new state is in place before handlers run. The suffix " other" would appear if the
        // sender were not this widget's reference.
        heard.push_back(std::string(ToString(args.PreviousState())) + "->" + ToString(args.CurrentState()) + " now " +
                        ToString(contract.State()) + (args.Sender() == contract.Reference() ? "" : " other"));
    });
    contract.AddStateChangedHandler(handler);
    // A second add of the same handler has no effect, and neither does null: each change below
    // yields one line, not two.
    contract.AddStateChangedHandler(handler);
    contract.AddStateChangedHandler(nullptr);
    // The widget is already Created, yet the notice still goes out as "Created->Created". Setting
    // an equal state is not filtered.
    contract.SetCurrentState(UIWidgetState::Created);
    contract.SetCurrentState(UIWidgetState::Opening);
    EXPECT_EQ(heard, (std::vector<std::string>{"Created->Created now Created", "Created->Opening now Opening"}));

    // A failing handler ends the notice: the ones after it hear nothing, the caller gets the failure.
    auto failing = MakeStateChangedHandler([](const StateChangedArgs&) { throw std::runtime_error("handler failed"); });
    auto after = MakeStateChangedHandler([&](const StateChangedArgs&) { heard.push_back("after"); });
    contract.RemoveStateChangedHandler(handler);
    // Removing a handler that is no longer listed does nothing.
    contract.RemoveStateChangedHandler(handler);
    contract.AddStateChangedHandler(failing);
    contract.AddStateChangedHandler(after);
    // The exception reaches the caller but does not roll the state back, so the widget is Open
    // afterwards.
    EXPECT_THROW(contract.SetCurrentState(UIWidgetState::Open), std::runtime_error);
    // Still the two lines from before: the first handler was removed, and "after" stands behind
    // the failing one and was not reached.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(contract.State(), UIWidgetState::Open);
    // The fixture's logger came first and heard both changes.
    EXPECT_EQ(Log, (std::vector<std::string>{"screen: Created", "screen: Opening", "screen: Open"}));
}

// The state handlers follow the rule of every handler list: one removed during a change is not
// called after its removal, one added during a change first hears the next one.
TEST_F(UIWidgetTest, StateHandlersChangedDuringAChangeFollowTheHandlerListRule) {
    auto& layout = MakeLayout("panel");
    auto widget = Build<ProbeScreen>("screen", layout);
    IUIWidget& contract = *widget;

    std::vector<std::string> heard;
    // Declared before it is filled because the first handler captures it by reference and removes
    // it during the notice.
    StateChangedHandler second;
    auto late = MakeStateChangedHandler(
        [&](const StateChangedArgs& args) { heard.push_back(std::string("late ") + ToString(args.CurrentState())); });
    auto first = MakeStateChangedHandler([&](const StateChangedArgs& args) {
        heard.push_back(std::string("first ") + ToString(args.CurrentState()));
        contract.RemoveStateChangedHandler(second);
        contract.AddStateChangedHandler(late);
    });
    second = MakeStateChangedHandler(
        [&](const StateChangedArgs& args) { heard.push_back(std::string("second ") + ToString(args.CurrentState())); });
    contract.AddStateChangedHandler(first);
    contract.AddStateChangedHandler(second);

    contract.SetCurrentState(UIWidgetState::Opening);
    // Second was listed when the change began, but first removed it before its turn. Late was
    // added during this same notice and has to wait for the next one.
    EXPECT_EQ(heard, (std::vector<std::string>{"first Opening"}));
    contract.SetCurrentState(UIWidgetState::Open);
    // First runs again and repeats its removal and its add. Both are no-ops by now, so late is
    // heard once.
    EXPECT_EQ(heard, (std::vector<std::string>{"first Opening", "first Open", "late Open"}));
}

TEST_F(UIWidgetTest, SignalsCompleteOnceAndTheShownSignalWaitsFromHidingToTheNextOpen) {
    auto& layout = MakeLayout("panel");
    auto widget = std::make_shared<ProbeScreen>();
    IUIWidget& contract = *widget;
    // Taken before the widget is built, to show that a waiter who comes early is released by the
    // later state change.
    Engine::Task<> created = contract.AwaitCreated();
    Engine::Task<> opened = contract.AwaitOpened();
    Engine::Task<> shown = contract.AwaitShowed();
    BuildAs(widget, Describe("screen"), layout, nullptr, nullptr);
    // Building takes the widget as far as Created, which completes this signal and leaves the
    // opened one pending.
    EXPECT_TRUE(created.IsCompletedSuccessfully());
    EXPECT_FALSE(opened.IsCompleted());

    contract.SetCurrentState(UIWidgetState::Open);
    EXPECT_TRUE(opened.IsCompletedSuccessfully());
    EXPECT_TRUE(shown.IsCompletedSuccessfully());

    // Hiding replaces the completed shown signal with a pending one, so a waiter from here on
    // waits for the next Open.
    contract.SetCurrentState(UIWidgetState::Hiding);
    Engine::Task<> firstWaiter = contract.AwaitShowed();
    // A second Hiding before the widget was shown again keeps the first waiter's signal.
    contract.SetCurrentState(UIWidgetState::Hiding);
    Engine::Task<> secondWaiter = contract.AwaitShowed();
    contract.SetCurrentState(UIWidgetState::Hidden);
    contract.SetCurrentState(UIWidgetState::Showing);
    // Showing is not enough: the waiters are released when the state becomes Open, after the
    // showing has ended.
    EXPECT_FALSE(firstWaiter.IsCompleted());
    EXPECT_FALSE(secondWaiter.IsCompleted());
    // The opened signal is not renewed by hiding. Once completed it stays so through Hidden,
    // Showing and even Closed.
    EXPECT_TRUE(contract.AwaitOpened().IsCompletedSuccessfully());
    contract.SetCurrentState(UIWidgetState::Open);
    EXPECT_TRUE(firstWaiter.IsCompletedSuccessfully());
    EXPECT_TRUE(secondWaiter.IsCompletedSuccessfully());

    contract.SetCurrentState(UIWidgetState::Closed);
    EXPECT_TRUE(contract.AwaitOpened().IsCompletedSuccessfully());
    EXPECT_TRUE(contract.AwaitCreated().IsCompletedSuccessfully());
}

// A reference observes the widget without owning it, so holding one does not keep the widget
// alive.
TEST_F(UIWidgetTest, ReferenceReportsTheStateWhileTheWidgetIsHeld) {
    auto widget = std::make_shared<ProbeScreen>();
    const UIReference reference(widget);
    EXPECT_EQ(reference.Widget(), widget);
    EXPECT_EQ(reference.WidgetState(), UIWidgetState::Creating);
    EXPECT_FALSE(reference.IsOpened());

    // Every state but Creating counts as opened, Closed too.
    for (auto state : {UIWidgetState::Created, UIWidgetState::Hidden, UIWidgetState::Closed}) {
        static_cast<IUIWidget&>(*widget).SetCurrentState(state);
        EXPECT_TRUE(reference.IsOpened());
        EXPECT_EQ(reference.WidgetState(), state);
    }
    // Drops the last owner. The state is then an empty optional, not Closed, so callers can tell a
    // widget that is gone from one that was closed but is still held.
    widget.reset();
    EXPECT_EQ(reference.Widget(), nullptr);
    EXPECT_FALSE(reference.WidgetState().has_value());
    EXPECT_FALSE(reference.IsOpened());
}

// Adds nothing to its base; it is here to show that the options check accepts derived types and
// not just the exact one.
class DerivedScreenOptions : public ScreenBehaviourOptions {};

// Construct stores the reference, then checks the view model, the layout and the options in that
// order. A failure leaves the earlier parts set: wrong dialogue options still leave the layout in
// place, while a wrong view model stops before it.
TEST_F(UIWidgetTest, ConstructChecksTheTypesInOrderAndKeepsWhatWasSetBefore) {
    auto& layout = MakeLayout("panel");
    Engine::GameObject& other = Scene.CreateObject("other");
    struct OtherLayout : UILayout {};
    auto& wrongLayout = other.AddComponent<OtherLayout>();

    struct Case {
        const char* Name;
        std::shared_ptr<Orvelt::MVVM::IViewModel> ViewModel;
        Engine::ObjectRef<UILayout> Layout;
        std::shared_ptr<UIBehaviourOptions> Options;
        std::string Message;  // empty: accepted
        // Whether Layout() equals the given layout after Construct, also when Construct threw.
        bool LayoutSet;
    };
    const std::vector<Case> cases = {
        {"view model of another type", std::make_shared<OtherViewModel>(), Engine::ObjectRef<UILayout>(layout),
         std::make_shared<ScreenBehaviourOptions>(),
         "Can't use a view model of type UITesting.OtherViewModel as UITesting.NamedViewModel.", false},
        {"layout of another type", std::make_shared<NamedViewModel>("screen"), Engine::ObjectRef<UILayout>(wrongLayout),
         std::make_shared<ScreenBehaviourOptions>(), "", false},
        {"dialogue options for a screen", std::make_shared<NamedViewModel>("screen"),
         Engine::ObjectRef<UILayout>(layout), std::make_shared<DialogueBehaviourOptions>(),
         "Incorrect options type. Provided: Orvelt.UISystem.DialogueBehaviourOptions, expected: "
         "Orvelt.UISystem.ScreenBehaviourOptions.",
         true},
        {"derived options", std::make_shared<NamedViewModel>("screen"), Engine::ObjectRef<UILayout>(layout),
         std::make_shared<DerivedScreenOptions>(), "", true},
        {"no view model", nullptr, Engine::ObjectRef<UILayout>(layout), std::make_shared<ScreenBehaviourOptions>(), "",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A new widget for each case, since a failed Construct leaves its partial result behind.
        auto widget = std::make_shared<ProbeScreen>();
        IUIWidget& contract = *widget;
        const UIReference reference(widget);
        const WidgetCreationContext context(reference, &Service, &Service, c.Options, c.Layout, c.ViewModel, {},
                                            nullptr);
        std::string message;
        try {
            contract.Construct(context);
        } catch (const Orvelt::MVVM::InvalidCastException& error) {
            message = error.what();
        } catch (const IncorrectOptionsType& error) {
            message = error.what();
        }
        // This case is rejected although its Message is empty. Only the start of its text is
        // compared, so the name of the local layout type does not matter.
        if (std::string(c.Name) == "layout of another type") {
            EXPECT_NE(message.find("Can't use a layout of type "), std::string::npos) << message;
        } else {
            EXPECT_EQ(message, c.Message);
        }
        // The reference is set first, whatever fails after it.
        EXPECT_EQ(contract.Reference(), reference);
        EXPECT_EQ(contract.Layout() == c.Layout, c.LayoutSet);
        if (message.empty()) {
            // The widget keeps the very options object it was given, and the typed getter returns
            // the same one.
            EXPECT_EQ(contract.Options(), c.Options);
            EXPECT_EQ(widget->TypedOptions(), c.Options);
            EXPECT_EQ(&widget->TypedLayout(), &layout);
        }
    }
}

// Which layout animations each transition plays, and how: one animation per category, each
// ending at once.
TEST_F(UIWidgetTest, EachTransitionPlaysItsCategoriesInTheirDirections) {
    auto& layout = MakeLayout("panel");
    std::vector<std::shared_ptr<IUIAnimation>> animations;
    const std::vector<std::pair<AnimationCategory, const char*>> categories = {
        {AnimationCategory::None, "none"},
        {AnimationCategory::Open, "open"},
        {AnimationCategory::Close, "close"},
        {AnimationCategory::Show, "show"},
        {AnimationCategory::Hide, "hide"},
        {AnimationCategory::ShowForwardHideBackward, "showHide"},
        {AnimationCategory::OpenForwardCloseBackward, "openClose"}};
    for (const auto& [category, name] : categories) {
        auto animation = Animation(name, category);
        // Plays then end inside the call, so every transition below is complete when its task is
        // returned.
        animation->FinishAtOnce();
        animations.push_back(animation);
    }
    AddAnimations(layout, animations);
    auto widget = Build<ProbeScreen>("screen", layout);
    IUIWidget& contract = *widget;
    widget->HookAnimation = [this](const char* transition) -> Engine::Task<> {
        Log.push_back(std::string("hook ") + transition);
        co_return;
    };
    contract.Initialize();

    struct Case {
        const char* Transition;
        std::function<Engine::Task<>(bool)> Run;
        // The expected log in order: the transition's own category, the shared category in its
        // direction, then the widget's hook. Closing, for instance, gives "close forwards",
        // "openClose backwards", "hook close". The animation of category None is in no list.
        std::vector<std::string> Played;
    };
    const std::vector<Case> cases = {
        {"open",
         [&](bool animated) { return contract.Open(animated); },
         {"open forwards", "openClose forwards", "hook open"}},
        {"close",
         [&](bool animated) { return contract.Close(animated); },
         {"close forwards", "openClose backwards", "hook close"}},
        {"show",
         [&](bool animated) { return contract.Show(animated); },
         {"show forwards", "showHide forwards", "hook show"}},
        {"hide",
         [&](bool animated) { return contract.Hide(animated); },
         {"hide forwards", "showHide backwards", "hook hide"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Transition);
        Log.clear();
        Engine::Task<> animated = c.Run(true);
        EXPECT_TRUE(animated.IsCompletedSuccessfully());
        EXPECT_EQ(Log, c.Played);
        Log.clear();
        // Without animation neither the layout's animations nor the widget's hook run, and the
        // task is complete at once.
        Engine::Task<> instant = c.Run(false);
        EXPECT_TRUE(instant.IsCompletedSuccessfully());
        EXPECT_TRUE(Log.empty());
    }
}

// Both animations match closing, slide through its backwards direction, so the transition waits
// for three things: fade, slide and the hook.
TEST_F(UIWidgetTest, ATransitionWaitsForAllItsAnimationsAndFailsWithAnyOfThem) {
    auto& layout = MakeLayout("panel");
    auto fade = Animation("fade", AnimationCategory::Close);
    auto slide = Animation("slide", AnimationCategory::OpenForwardCloseBackward);
    AddAnimations(layout, {fade, slide});
    auto widget = Build<ProbeScreen>("screen", layout);
    IUIWidget& contract = *widget;
    Engine::CompletionSource<> hook;
    widget->HookAnimation = [&](const char*) { return hook.Task(); };
    contract.Initialize();

    Engine::Task<> closing = contract.Close(true);
    fade->Finish();
    hook.SetResult();
    // Two of the three have ended; slide alone still holds the transition back.
    EXPECT_FALSE(closing.IsCompleted());
    slide->Finish();
    EXPECT_TRUE(closing.IsCompletedSuccessfully());

    // One failing animation fails the transition once all have ended; the service wraps it.
    Engine::CompletionSource<> secondHook;
    // The first source is already completed and would end the hook at once, so the second close
    // needs a new one.
    widget->HookAnimation = [&](const char*) { return secondHook.Task(); };
    Engine::Task<> failing = contract.Close(true);
    fade->Fail("fade broke");
    // The failure is held back until slide and the hook have ended too, so no animation is still
    // running when the caller learns of it.
    EXPECT_FALSE(failing.IsCompleted());
    slide->Finish();
    secondHook.SetResult();
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_EQ(Engine::DescribeException(failing.Exception()), "fade broke");
}

TEST_F(UIWidgetTest, AFailingOpenAnimationFailsTheOpeningWithTheServicesException) {
    auto& layout = MakeLayout("panel");
    auto pop = Animation("pop", AnimationCategory::Open);
    AddAnimations(layout, {pop});
    auto widget = Build<ProbeScreen>("screen", layout);
    Engine::Task<> opening = OpenTree(*widget);
    pop->Fail("pop broke");
    ASSERT_TRUE(opening.IsFaulted());
    // Only the expected type is caught. Any other exception leaves the test body and fails the
    // test, so the checks inside cannot be skipped unnoticed.
    try {
        std::rethrow_exception(opening.Exception());
    } catch (const UIWidgetOpeningException& error) {
        EXPECT_EQ(std::string(error.what()), "Can't open IUIWidget.");
        EXPECT_EQ(Engine::DescribeException(error.InnerException()), "pop broke");
    }
    // A failed opening neither reaches Open nor returns to the earlier state.
    EXPECT_EQ(static_cast<IUIWidget&>(*widget).State(), UIWidgetState::Opening);
}

TEST_F(UIWidgetTest, ShowActivatesTheLayoutBeforeItsAnimationAndHideDeactivatesAfter) {
    auto& layout = MakeLayout("panel");
    auto show = Animation("show", AnimationCategory::Show);
    auto hide = Animation("hide", AnimationCategory::Hide);
    AddAnimations(layout, {show, hide});
    auto widget = Build<ProbeScreen>("screen", layout);
    IUIWidget& contract = *widget;
    contract.Initialize();
    Engine::GameObject& object = layout.GetGameObject();

    Engine::Task<> hiding = contract.Hide(true);
    // The layout must stay active while the hide animation plays, or it would vanish before the
    // animation could be seen.
    EXPECT_TRUE(object.ActiveSelf());
    hide->Finish();
    EXPECT_TRUE(hiding.IsCompletedSuccessfully());
    EXPECT_FALSE(object.ActiveSelf());

    Engine::Task<> showing = contract.Show(true);
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_FALSE(showing.IsCompleted());
    show->Finish();
    EXPECT_TRUE(showing.IsCompletedSuccessfully());

    // Opening and closing leave the active flag as it is.
    object.SetActive(false);
    EXPECT_TRUE(contract.Open(true).IsCompletedSuccessfully());
    EXPECT_TRUE(contract.Close(true).IsCompletedSuccessfully());
    EXPECT_FALSE(object.ActiveSelf());
}

TEST_F(UIWidgetTest, PlayAnimationFindsAnimationsByIdOnlyAndFailsThroughItsTask) {
    auto& layout = MakeLayout("panel");
    // Category None keeps this animation out of the transitions; it is reached by its id.
    auto pulse = Animation("pulse", AnimationCategory::None, "pulse");
    auto unnamed = Animation("unnamed", AnimationCategory::None, "");
    pulse->FinishAtOnce();
    AddAnimations(layout, {pulse, unnamed});
    auto widget = Build<ProbeScreen>("screen", layout);
    static_cast<IUIWidget&>(*widget).Initialize();
    Log.clear();

    EXPECT_TRUE(widget->PlayAnimation("pulse").IsCompletedSuccessfully());
    EXPECT_TRUE(widget->PlayAnimationBackwards("pulse").IsCompletedSuccessfully());
    EXPECT_EQ(Log, (std::vector<std::string>{"pulse forwards", "pulse backwards"}));

    // An id that is not found does not throw from the call. Both directions return a faulted task,
    // so callers see the failure when they await it.
    for (const std::string id : {"missing", ""}) {
        Engine::Task<> missing = widget->PlayAnimation(id);
        ASSERT_TRUE(missing.IsFaulted());
        EXPECT_EQ(Engine::DescribeException(missing.Exception()), "Animation with id: " + id + " not found.");
        Engine::Task<> backwards = widget->PlayAnimationBackwards(id);
        ASSERT_TRUE(backwards.IsFaulted());
        EXPECT_EQ(Engine::DescribeException(backwards.Exception()), "Animation with id: " + id + " not found.");
    }
}

TEST_F(UIWidgetTest, ClicksReachTheWidgetFromOpenUntilDeInitialised) {
    auto& layout = MakeLayout("panel");
    auto widget = Build<ProbeScreen>("screen", layout);
    IUIWidget& contract = *widget;
    int clicks = 0;
    contract.OnPointerClickDetected().Add([&](IUIWidget& clicked, const Engine::UI::PointerEventData&) {
        EXPECT_EQ(&clicked, &contract);
        ++clicks;
    });
    contract.Initialize();
    // Initialising alone does not connect the widget to the layout's clicks; opening does.
    layout.OnPointerClick({});
    EXPECT_EQ(clicks, 0);
    // Opened without animations it still relays clicks.
    EXPECT_TRUE(contract.Open(false).IsCompletedSuccessfully());
    layout.OnPointerClick({});
    EXPECT_EQ(clicks, 1);
    contract.DeInitialize();
    layout.OnPointerClick({});
    EXPECT_EQ(clicks, 1);
    // The widget's handler is really gone from the layout, not just muted. A layout can serve
    // another widget later, and a handler left behind would pass clicks to the old one.
    EXPECT_EQ(layout.OnPointerClickDetected().Count(), 0u);
}

// The disposables are disposed in the order they were added, between the widget's two
// de-initialise hooks.
TEST_F(UIWidgetTest, DeInitializeUndoesInItsOrderAndKeepsTheDisposables) {
    auto& layout = MakeLayout("panel");
    auto widget = Build<ProbeScreen>("screen", layout);
    IUIWidget& contract = *widget;
    contract.Initialize();
    widget->Disposables().push_back(std::make_unique<LoggedDisposable>(Log, "first"));
    widget->Disposables().push_back(std::make_unique<LoggedDisposable>(Log, "second"));
    EXPECT_TRUE(contract.Open(true).IsCompletedSuccessfully());
    contract.SetCurrentState(UIWidgetState::Closed);
    Log.clear();

    contract.DeInitialize();
    EXPECT_EQ(Log, (std::vector<std::string>{"screen de-initialise", "first disposed", "second disposed",
                                             "screen de-initialised"}));
    // Disposed, but still in the list: DeInitialize does not empty it.
    EXPECT_EQ(widget->Disposables().size(), 2u);
    Log.clear();
    contract.SetCurrentState(UIWidgetState::Open);
    // The fixture's state logger heard nothing, so DeInitialize has dropped the state handlers
    // too.
    EXPECT_TRUE(Log.empty());
}

TEST_F(UIWidgetTest, TheFourHandleHooksRunBehindTheirContractMembers) {
    auto& layout = MakeLayout("panel");
    auto widget = Build<ProbeScreen>("screen", layout);
    IUIWidget& contract = *widget;
    Log.clear();
    contract.HandleOpened();
    contract.HandleClosed();
    contract.HandleShowed();
    contract.HandleHidden();
    // Exactly one line per call and no state line from the logger: these members run their hook
    // and leave the state to the caller.
    EXPECT_EQ(Log, (std::vector<std::string>{"screen opened hook", "screen closed hook", "screen showed hook",
                                             "screen hidden hook"}));
}

}  // namespace
