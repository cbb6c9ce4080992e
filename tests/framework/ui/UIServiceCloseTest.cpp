/*
 * Checks how a UI service takes widgets down: a close runs once however often it is asked for,
 * cuts into an opening, carries embedded and child widgets with it, and finishes even when a step
 * fails. The tests open probe widgets through the service, steer transitions from the view model
 * (Hold keeps one pending, Fail makes one fail), then read widget states, the shared journal and
 * the pool's counts. A transition has to be held or set to fail before it starts. HandedOut()
 * falling back to zero shows that the pooled layouts were returned.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "UIServiceFixture.h"
#include "framework/ui/UIExceptions.h"

namespace {

using namespace UIServiceTesting;
using Orvelt::UISystem::UIReference;
using State = Orvelt::UISystem::UIWidgetState;

class UIServiceClose : public UIServiceFixture {
protected:
    // A screen with one embedded row by key, and the row's widget.
    UIReference OpenScreenWithRow(std::shared_ptr<ProbeViewModel> screen, std::shared_ptr<ProbeEmbedded>& row,
                                  std::shared_ptr<ProbeViewModel> rowModel = nullptr) {
        if (!rowModel) rowModel = Model("row");
        // The lambda is stored on the model and outlives this call. It therefore copies rowModel,
        // while row refers to the caller's own variable, which must stay alive for as long as the
        // model may assemble a widget.
        screen->Assemble = [&row, rowModel](ProbeWidget& widget) {
            row = widget.Service().CreateEmbeddedWidget<ProbeEmbedded>(rowModel, std::string("item"),
                                                                       widget.Reference(), {});
        };
        return Service->Open<ProbeScreen>(screen, std::string("screen"));
    }
    int Count(const std::string& line) const {
        // Whole lines are compared, so "screen Close" does not match an entry such as "screen
        // Close unanimated".
        return static_cast<int>(std::count(Journal->begin(), Journal->end(), line));
    }
};

TEST_F(UIServiceClose, AWidgetClosesOnceAndItsLayoutIsGivenBackOnce) {
    auto model = Model("screen");
    // Held before the screen opens, so that the close stays pending until SetResult and the calls
    // in between arrive while it is running.
    auto& closing = model->Hold("Close");
    std::shared_ptr<ProbeEmbedded> row;
    const UIReference screen = OpenScreenWithRow(model, row);
    auto widget = WidgetOf<ProbeScreen>(screen);

    // Every way in while the close runs joins it instead of starting another.
    Service->Close(screen, true);
    Service->Close(screen, false);
    widget->RequestClosing(true);
    ManualCondition condition(screen, true);
    widget->FireCondition(condition);
    // The task follows the close already under way: it stays incomplete until the held animation
    // ends, even though this call asks for no animation.
    auto waiting = Service->CloseAsync(screen, false);
    EXPECT_FALSE(waiting.IsCompleted());
    EXPECT_EQ(Count("screen Close"), 1);
    // No frame is stepped after this: completing the gate carries the close through
    // de-initialisation and the return of the layouts before SetResult returns.
    closing.SetResult();
    EXPECT_TRUE(waiting.IsCompletedSuccessfully());
    EXPECT_EQ(widget->DeInitializeCount, 1);
    EXPECT_EQ(row->DeInitializeCount, 1);
    // One release for the screen's layout and one for the row's.
    EXPECT_EQ(Factory->Released, 2);

    // The layouts now serve new widgets; the old reference reaches none of them.
    std::shared_ptr<ProbeEmbedded> newRow;
    const UIReference next = OpenScreenWithRow(Model("next"), newRow);
    // The checks below depend on the pool handing the same layout out again: only then could a
    // call through the old reference or the old widget disturb a layout that is in use.
    EXPECT_EQ(WidgetOf<ProbeScreen>(next)->Layout(), widget->Layout());
    Service->Close(screen, false);
    widget->RequestClosing(false);
    auto late = Service->CloseAsync(screen, false);
    // Close passes over a stale reference in silence, whereas CloseAsync reports it, and does so
    // through a faulted task instead of throwing at the call.
    ASSERT_TRUE(late.IsFaulted());
    EXPECT_THROW(std::rethrow_exception(late.Exception()), Orvelt::UISystem::InvalidUIReferenceAccessException);
    EXPECT_EQ(WidgetOf<ProbeScreen>(next)->State(), State::Open);
    EXPECT_EQ(Factory->Released, 2);
    EXPECT_EQ(HandedOut(), 2);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(UIServiceClose, ACloseDuringTheOpeningStopsTheLaterOpenSteps) {
    auto model = Model("dialogue");
    auto& opening = model->Hold("Open");
    const UIReference dialogue = Service->Open<ProbeDialogue>(model, std::string("dialogue"));
    auto widget = WidgetOf<ProbeDialogue>(dialogue);
    std::vector<std::string> states;
    // Added once Open has returned, with the dialogue already opening, so the record begins with
    // the close.
    Service->AddEventHandler(dialogue, StateRecorder(states));
    Service->Close(dialogue, false);
    // The close does not wait for the held opening; it is complete, and the layout returned, while
    // that animation is still pending.
    EXPECT_EQ(widget->State(), State::Closed);
    EXPECT_EQ(HandedOut(), 0);

    // The layout goes to another dialogue before the first one's opening animation ends.
    const UIReference next = Service->Open<ProbeDialogue>(Model("next"), std::string("dialogue"));
    ASSERT_EQ(WidgetOf<ProbeDialogue>(next)->Layout(), widget->Layout());
    int clicks = 0;
    // The weights tell the outcomes apart: 1 is one click for the new dialogue, 2 would be the new
    // one hearing it twice, and 101 both dialogues hearing it.
    Service->OnClickDetected().Add(
        [&](const UIReference& reference, const auto&) { clicks += reference == dialogue ? 100 : 1; });
    // The first opening resumes here, when its layout already belongs to the other dialogue. Had
    // it carried on, "Open" would appear among the states or the click would be reported for the
    // old reference as well.
    opening.SetResult();
    EXPECT_EQ(widget->State(), State::Closed);
    EXPECT_EQ(states, (std::vector<std::string>{"Closing", "Closed"}));
    Click(360, 640);
    EXPECT_EQ(clicks, 1);  // the new dialogue's, once
    EXPECT_TRUE(Failures().empty());
}

TEST_F(UIServiceClose, AConditionOrRequestThatFiresWhileOpeningClosesTheWidgetOnceItHasOpened) {
    for (const bool request : {false, true}) {
        SCOPED_TRACE(request ? "closing request" : "closing condition");
        auto model = Model("tooltip");
        auto& opening = model->Hold("Open");
        const UIReference tooltip = Service->Open<ProbeTooltip>(model, std::string("tooltip"));
        auto widget = WidgetOf<ProbeTooltip>(tooltip);
        std::vector<std::string> states;
        Service->AddEventHandler(tooltip, StateRecorder(states));
        ManualCondition condition(tooltip, false);
        if (request) widget->RequestClosing(false);
        else widget->FireCondition(condition);
        // Unlike a call to Close, which cuts an opening short, a condition or request is kept
        // until the widget has reached Open and acts then; hence "Open" leads the recorded states.
        EXPECT_EQ(widget->State(), State::Opening);
        opening.SetResult();
        EXPECT_EQ(states, (std::vector<std::string>{"Open", "Closing", "Closed"}));
        EXPECT_EQ(HandedOut(), 0);
    }
}

TEST_F(UIServiceClose, ATreeClosedWhileHiddenGivesItsLayoutsBackAsTheyCame) {
    std::shared_ptr<ProbeEmbedded> row;
    auto screenModel = Model("screen");
    ProbeLayout* part = nullptr;
    std::shared_ptr<ProbeEmbedded> partWidget;
    screenModel->Assemble = [&](ProbeWidget& widget) {
        // The part is built onto the pooled layout itself and stays there after the close, which
        // is why this pointer can still be read once the layout serves another screen.
        part = &AddPart(widget.Layout()->GetGameObject(), "part");
        partWidget = widget.Service().CreateEmbeddedWidget<ProbeEmbedded>(
            Model("part"), Engine::ObjectRef<Orvelt::UISystem::UILayout>(part), widget.Reference(), {});
    };
    const UIReference screen = Service->Open<ProbeScreen>(screenModel, std::string("screen"));
    auto widget = WidgetOf<ProbeScreen>(screen);
    Service->Hide(screen, false);
    EXPECT_FALSE(widget->Layout()->GetGameObject().ActiveSelf());
    EXPECT_FALSE(part->GetGameObject().ActiveSelf());
    Service->Close(screen, false);
    EXPECT_EQ(HandedOut(), 0);

    // This model assembles nothing, so no new widget drives the part. It is active below only if
    // the hidden state of the old tree did not stay behind on the layout.
    const UIReference next = Service->Open<ProbeScreen>(Model("next"), std::string("screen"));
    auto layout = WidgetOf<ProbeScreen>(next)->Layout();
    ASSERT_EQ(layout, widget->Layout());
    EXPECT_TRUE(layout->GetGameObject().ActiveInHierarchy());
    EXPECT_TRUE(part->GetGameObject().ActiveSelf());
}

TEST_F(UIServiceClose, ClosingAParentClosesItsTreeAndClosingAChildOnlyItsOwn) {
    std::shared_ptr<ProbeEmbedded> row;
    const UIReference screen = OpenScreenWithRow(Model("screen"), row);
    auto widget = WidgetOf<ProbeScreen>(screen);
    const UIReference dialogue = Service->Open<ProbeDialogue>(Model("dialogue"), std::string("dialogue"), screen);
    auto child = WidgetOf<ProbeDialogue>(dialogue);
    // Being a child is a matter of ownership, not of placement: the dialogue's layout sits on the
    // dialogue layer, not inside the screen's layout.
    EXPECT_EQ(child->Layout()->GetTransform().Parent(), &Holder.LayerDialogue().GetTransform());
    ASSERT_EQ(widget->Children().size(), 2u);

    Service->Close(row->Reference(), false);
    EXPECT_EQ(row->State(), State::Closed);
    EXPECT_EQ(widget->State(), State::Open);
    ASSERT_EQ(widget->Children().size(), 1u);
    EXPECT_EQ(widget->Children()[0], child);
    // Three layouts were out, for the screen, the row and the dialogue; only the row's has come
    // back.
    EXPECT_EQ(HandedOut(), 2);

    Service->Close(screen, false);
    EXPECT_EQ(child->State(), State::Closed);
    EXPECT_EQ(child->DeInitializeCount, 1);
    EXPECT_EQ(Service->WidgetCount(), 0u);
    EXPECT_EQ(HandedOut(), 0);
}

TEST_F(UIServiceClose, AFailureWhileClosingStillTakesTheWholeTreeDown) {
    struct Case {
        const char* Name;
        const char* Fail;  // the transition of the row that fails
        bool DeInitialize;  // or its de-initialisation
        const char* Message;
    };
    // The row is what fails in both cases, yet the messages name the screen, because the fault is
    // reported for the widget whose close was requested.
    const std::vector<Case> cases = {
        {"a closing animation", "Close", false, "Can't close IUIWidget of type: UIServiceTesting.ProbeScreen."},
        {"a de-initialisation", "", true, "Can't deinitialize IUIWidget of type: UIServiceTesting.ProbeScreen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        auto rowModel = Model("row");
        rowModel->Fail = c.Fail;
        std::shared_ptr<ProbeEmbedded> row;
        const UIReference screen = OpenScreenWithRow(Model("screen"), row, rowModel);
        if (c.DeInitialize) {
            Service->AddEventHandler(row->Reference(), Orvelt::UISystem::MakeStateChangedHandler([](const auto& args) {
                                         // The handler hears Closing too and lets it pass.
                                         // Throwing only on Closed places the failure after the
                                         // animation, in the de-initialisation.
                                         if (args.CurrentState() == State::Closed)
                                             throw Engine::Exception("a handler failed");
                                     }));
        }
        auto closing = Service->CloseAsync(screen, true);
        ASSERT_TRUE(closing.IsFaulted());
        EXPECT_EQ(Engine::DescribeException(closing.Exception()), c.Message);
        EXPECT_EQ(row->DeInitializeCount, 1);
        // The fault does not leave a half-closed tree: the reference no longer resolves and no
        // widget or layout remains, so the next case starts from an empty service.
        EXPECT_EQ(WidgetOf<ProbeScreen>(screen), nullptr);
        EXPECT_EQ(Service->WidgetCount(), 0u);
        EXPECT_EQ(HandedOut(), 0);
    }
}

TEST_F(UIServiceClose, TheOperationsOverAllRootsActOnTheRootsOfTheMoment) {
    // With no roots open, both forms have nothing to do and simply succeed.
    Service->CloseAll();
    EXPECT_TRUE(Service->CloseAllAsync().IsCompletedSuccessfully());

    const UIReference first = Service->Open<ProbeScreen>(Model("first"), std::string("screen"));
    const UIReference second = Service->Open<ProbeDialogue>(Model("second"), std::string("dialogue"));
    Service->HideActiveWidgets();
    for (const UIReference& each : {first, second}) {
        EXPECT_EQ(each.WidgetState(), State::Hidden);
        EXPECT_FALSE(each.Widget()->Layout()->GetGameObject().ActiveSelf());
    }
    Service->ShowActiveWidgets();
    for (const UIReference& each : {first, second}) {
        EXPECT_EQ(each.WidgetState(), State::Open);
        EXPECT_TRUE(each.Widget()->Layout()->GetGameObject().ActiveSelf());
    }
    Journal->clear();
    Service->CloseAll();
    // Roots close in the order they were opened, and each is de-initialised before the next one
    // starts to close.
    EXPECT_EQ(*Journal, (std::vector<std::string>{"first Close unanimated", "first DeInitialize",
                                                  "second Close unanimated", "second DeInitialize"}));
    EXPECT_EQ(Service->RootCount(), 0u);

    // The awaited form closes one root after another and stops at the first that fails.
    auto failing = Model("failing");
    failing->Fail = "Close";
    (void)Service->Open<ProbeScreen>(failing, std::string("screen"));
    const UIReference last = Service->Open<ProbeScreen>(Model("last"), std::string("other"));
    auto all = Service->CloseAllAsync();
    ASSERT_TRUE(all.IsFaulted());
    EXPECT_EQ(Engine::DescribeException(all.Exception()),
              "Can't close IUIWidget of type: UIServiceTesting.ProbeScreen.");
    // The failing screen was opened first, so the fault ends the run before this one is reached.
    // The single root left is this one: the failing screen is gone despite its fault.
    EXPECT_EQ(last.WidgetState(), State::Open);
    EXPECT_EQ(Service->RootCount(), 1u);
}

TEST_F(UIServiceClose, StateHandlersAreAddedAndRemovedOnlyForHeldReferences) {
    int heard = 0;
    auto handler = Orvelt::UISystem::MakeStateChangedHandler([&](const auto&) { ++heard; });
    Service->AddEventHandler({}, handler);
    const UIReference screen = Service->Open<ProbeScreen>(Model("screen"), std::string("screen"));
    Service->AddEventHandler(screen, handler);
    Service->Hide(screen, false);
    // One hide raises two changes, Hiding and Hidden. Adding the handler to an empty reference
    // beforehand contributed nothing.
    EXPECT_EQ(heard, 2);
    Service->RemoveEventHandler(screen, handler);
    Service->Show(screen, false);
    EXPECT_EQ(heard, 2);
    // Taken before the close, since the reference yields no widget afterwards. Setting the state
    // on it directly then raises a change that a handler added too late must not hear.
    auto widget = screen.Widget();
    Service->Close(screen, false);
    Service->AddEventHandler(screen, handler);
    widget->SetCurrentState(State::Open);
    EXPECT_EQ(heard, 2);
}

}  // namespace
