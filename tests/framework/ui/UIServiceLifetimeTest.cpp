/*
 * Checks that a flow left suspended when its UI service is destroyed ends quietly. Each case gets
 * a fresh service, starts a flow and leaves it waiting; the service is then destroyed and the
 * waits are released. After that the widget must be in the state it was left in, the journal
 * empty, and a returned task completed without a fault. The layout factory and the pool belong to
 * the fixture and outlast each service.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UIServiceFixture.h"

namespace {

using namespace UIServiceTesting;
using Orvelt::UISystem::IUIWidget;
using Orvelt::UISystem::UIReference;
using State = Orvelt::UISystem::UIWidgetState;

class UIServiceLifetime : public UIServiceFixture {};

// A flow the service started and that waits, when the service goes, on a transition, a frame or
// another widget.
struct Suspended {
    // Null where the case has no widget at hand, as with an awaited opening that has not yet
    // returned its reference; the state checks are then skipped.
    std::shared_ptr<IUIWidget> Widget;
    // What the widget was left at: nothing may move it on once the service is gone.
    State Left;
    // The flow's task, for the forms that return one.
    Engine::Task<> Flow;
};

// Drops the resulting reference so that an opening fits the plain task in Suspended. The task is
// taken by value and so lives in the coroutine while it waits.
Engine::Task<> Awaiting(Engine::Task<UIReference> opening) { (void)co_await std::move(opening); }

TEST_F(UIServiceLifetime, AFlowThatResumesAfterTheServiceWentEndsWithoutTouchingIt) {
    struct Case {
        std::string Name;
        // Starts the flow on `model`'s widget and leaves it waiting.
        std::function<Suspended(std::shared_ptr<ProbeViewModel>)> Start;
    };
    auto openScreen = [this](const std::shared_ptr<ProbeViewModel>& model) {
        const UIReference screen = Service->Open<ProbeScreen>(model, std::string("screen"));
        return WidgetOf<ProbeScreen>(screen);
    };
    const std::vector<Case> cases{
        {"an assembly whose layout comes on the next frame",
         [&](std::shared_ptr<ProbeViewModel> model) {
             Factory->Deferred = {"screen"};
             auto widget = openScreen(model);
             // The factory has already looked the key up by now, so clearing the list does not
             // shorten this wait; it only keeps the later cases from getting their screens a frame
             // late.
             Factory->Deferred.clear();
             return Suspended{widget, State::Creating, {}};
         }},
        {"an opening that plays",
         [&](std::shared_ptr<ProbeViewModel> model) {
             model->Hold("Open");
             auto widget = openScreen(model);
             return Suspended{widget, State::Opening, {}};
         }},
        {"an awaited opening that plays",
         [&](std::shared_ptr<ProbeViewModel> model) {
             model->Hold("Open");
             Engine::Task<> flow = Awaiting(Service->OpenAsync<ProbeScreen>(model, std::string("screen")));
             return Suspended{nullptr, State::Opening, std::move(flow)};
         }},
        {"a close that plays",
         [&](std::shared_ptr<ProbeViewModel> model) {
             auto widget = openScreen(model);
             model->Hold("Close");
             Engine::Task<> flow = Service->CloseAsync(widget->Reference(), true);
             return Suspended{widget, State::Closing, std::move(flow)};
         }},
        {"a close of every root that waits on the first",
         [&](std::shared_ptr<ProbeViewModel> model) {
             auto widget = openScreen(model);
             auto other = openScreen(Model("other"));
             model->Hold("Close");
             Engine::Task<> flow = Service->CloseAllAsync();
             // The second root is untouched while the first one's close is held. If the flow moved
             // on to it after the service had gone, its close would show in the journal.
             EXPECT_EQ(other->State(), State::Open);
             return Suspended{widget, State::Closing, std::move(flow)};
         }},
        {"a hide that plays",
         [&](std::shared_ptr<ProbeViewModel> model) {
             auto widget = openScreen(model);
             model->Hold("Hide");
             Engine::Task<> flow = Service->HideAsync(widget->Reference(), true);
             return Suspended{widget, State::Hiding, std::move(flow)};
         }},
        {"a show that plays",
         [&](std::shared_ptr<ProbeViewModel> model) {
             auto widget = openScreen(model);
             // Hidden without animation, so the hide is over before the show that is to be held
             // begins.
             Service->Hide(widget->Reference(), false);
             model->Hold("Show");
             Engine::Task<> flow = Service->ShowAsync(widget->Reference(), true);
             return Suspended{widget, State::Showing, std::move(flow)};
         }},
        {"a child that waits for its hidden parent to show",
         [&](std::shared_ptr<ProbeViewModel> model) {
             const UIReference dialogue = Service->Open<ProbeDialogue>(Model("dialogue"), std::string("dialogue"));
             Service->Hide(dialogue, false);
             // No gate is held here: the child stays in Opening because its parent is hidden.
             auto child = Service->OpenEmbeddedWidget<ProbeEmbedded>(model, std::string("item"), dialogue, {});
             return Suspended{child, State::Opening, {}};
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.Name);
        Service = std::make_unique<Orvelt::UISystem::UIService>(Factory, Pool, Holder);
        auto model = Model("held");
        Suspended suspended = each.Start(model);
        // A flow that had already finished would make the case prove nothing, so it has to be
        // pending at this point.
        ASSERT_TRUE(!suspended.Flow.IsValid() || !suspended.Flow.IsCompleted());
        if (suspended.Widget) {
            ASSERT_EQ(suspended.Widget->State(), suspended.Left);
        }

        Service.reset();
        // Cleared after the service is destroyed, so entries written during its destruction do not
        // count and whatever appears later comes from a resumed flow.
        Journal->clear();
        for (auto& [transition, gate] : model->Gates) gate->TrySetResult();
        // Frames are needed for the layout that the factory delivers one frame late; completing
        // the gates does not release that wait.
        Frames(2);
        // Under the address sanitizer a flow that went on into the service fails here.
        EXPECT_TRUE(Journal->empty()) << Journal->front();
        if (suspended.Widget) {
            EXPECT_EQ(suspended.Widget->State(), suspended.Left);
        }
        if (suspended.Flow.IsValid()) {
            // Completion matters as much as the absence of a fault: code awaiting the flow must
            // not be left hanging because the service has gone.
            EXPECT_TRUE(suspended.Flow.IsCompleted());
            EXPECT_FALSE(suspended.Flow.IsFaulted());
        }
        EXPECT_TRUE(Failures().empty()) << Failures().front();
        // The scheduler is shared by the cases, so a failure left in its list would be reported
        // again for the ones that follow.
        Scheduler.ClearUnobservedFailures();
    }
}

}  // namespace
