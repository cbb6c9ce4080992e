/*
 * Checks when closing conditions fire, which widget they name and when they let go of their
 * sources. They are first tried alone, against a fake input service and stepped game time, then
 * inside dialogues and tooltips that prepare them from their options on opening. A condition hears
 * nothing until it is initialised, and it ends by firing, by being stopped or dropped, or when its
 * widget is de-initialised. The service's listener count is the common measure: zero means that no
 * click handler was left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "WidgetFixture.h"
#include "engine/tasks/Scheduler.h"
#include "framework/ui/ClosingConditions.h"

namespace {

using namespace UITesting;
using Orvelt::UISystem::UIWidgetState;

// Shown as a number in the trace of a failing case: 0 is the widget's own layout, 1 another
// widget's, 2 the background.
enum class Lands { OwnLayout, OtherLayout, Background };

class ClosingConditionsTest : public WidgetFixture {
protected:
    // Held here for the whole test, because a UIReference does not keep its widget alive. Both
    // must be declared before the references built from them.
    std::shared_ptr<ProbeScreen> Own = std::make_shared<ProbeScreen>();
    std::shared_ptr<ProbeScreen> Other = std::make_shared<ProbeScreen>();
    UIReference OwnReference{Own};
    UIReference OtherReference{Other};

    void Click(Lands where) {
        switch (where) {
            case Lands::OwnLayout: Service.Click(OwnReference); break;
            case Lands::OtherLayout: Service.Click(OtherReference); break;
            // An empty reference is what the fake service takes as a click on the background.
            case Lands::Background: Service.Click(UIReference()); break;
        }
    }
};

// The two conditions complement each other: each place fires exactly one of them, the mis-click
// covering both another layout and the background.
TEST_F(ClosingConditionsTest, ClickConditionsFireOnTheirClicksOnceAndThenStopListening) {
    struct Case {
        const char* Condition;
        Lands Where;
        bool Fires;
    };
    // clang-format off
    const std::vector<Case> cases = {
        {"click", Lands::OwnLayout, true},      {"click", Lands::OtherLayout, false},
        {"click", Lands::Background, false},    {"mis-click", Lands::OwnLayout, false},
        {"mis-click", Lands::OtherLayout, true}, {"mis-click", Lands::Background, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Condition) + " on " + std::to_string(static_cast<int>(c.Where)));
        std::shared_ptr<ClosingCondition> condition;
        // Condition is a plain character pointer, so it is turned into a string to compare the
        // text and not the addresses.
        if (std::string(c.Condition) == "click") {
            condition = std::make_shared<ClickClosingCondition>(&Service, OwnReference, false);
        } else {
            condition = std::make_shared<MisClickClosingCondition>(&Service, OwnReference, false);
        }
        int fired = 0;
        condition->OnConditionFired().Add([&](ClosingCondition& which) {
            EXPECT_EQ(&which, condition.get());
            EXPECT_EQ(which.Reference(), OwnReference);
            EXPECT_FALSE(which.Animated());
            ++fired;
        });
        Click(c.Where);  // before it is initialised it hears nothing
        condition->Initialize();
        Click(c.Where);
        // The second click would raise the count to 2 if a condition went on listening after it
        // had fired.
        Click(c.Where);
        EXPECT_EQ(fired, c.Fires ? 1 : 0);
        // A condition that fired has already removed its handlers by itself; one that did not is
        // still subscribed.
        EXPECT_EQ(Service.Listeners() == 0, c.Fires);
        // Stop must also be harmless after the condition has fired, since the firing cases come
        // through here too.
        condition->Stop();
        EXPECT_EQ(Service.Listeners(), 0u);
    }
}

TEST_F(ClosingConditionsTest, TimerRoundsSecondsToMillisecondsHalfToEvenAndKeepsThemInRange) {
    // clang-format off
    const std::vector<std::pair<float, int>> cases = {
        {2.0f, 2000}, {0.0625f, 62}, {0.1875f, 188}, {0.0f, 0},         {-1.0f, 0},
        {1e10f, INT_MAX}, {std::numeric_limits<float>::infinity(), INT_MAX}, {std::nanf(""), 0},
    };
    // clang-format on
    for (const auto& [seconds, milliseconds] : cases)
        EXPECT_EQ(TimerClosingCondition::DelayMilliseconds(seconds), milliseconds) << seconds;
}

TEST_F(ClosingConditionsTest, TimerCountsScaledGameTimeAndFiresOnce) {
    TimerClosingCondition timer(OwnReference, true, 2.0f);
    int fired = 0;
    timer.OnConditionFired().Add([&](ClosingCondition&) { ++fired; });
    timer.Initialize();
    // Three frames of 0.5 make 1.5 of the 2 seconds. The twenty frames at scale 0 add nothing, so
    // the single 0.5 step after them is the one that reaches 2.0.
    Runtime.StepFrames(3, 0.5f);
    EXPECT_EQ(fired, 0);
    // A time scale of 0 holds it however many frames pass.
    Runtime.Loop().SetTimeScale(0.0f);
    Runtime.StepFrames(20, 0.5f);
    EXPECT_EQ(fired, 0);
    Runtime.Loop().SetTimeScale(1.0f);
    Runtime.Step(0.5f);
    EXPECT_EQ(fired, 1);
    // Initialising again after the timer has fired must not start a second count.
    timer.Initialize();
    Runtime.StepFrames(10, 0.5f);
    EXPECT_EQ(fired, 1);
}

TEST_F(ClosingConditionsTest, AStoppedTimerNeverFires) {
    auto timer = std::make_shared<TimerClosingCondition>(OwnReference, true, 1.0f);
    int fired = 0;
    timer->OnConditionFired().Add([&](ClosingCondition&) { ++fired; });
    timer->Initialize();
    Runtime.Step(0.5f);
    timer->Stop();
    // Two more seconds pass, well beyond the half second that was left when the timer stopped.
    Runtime.StepFrames(4, 0.5f);
    EXPECT_EQ(fired, 0);
    // Nor does one dropped while it counts.
    auto dropped = std::make_shared<TimerClosingCondition>(OwnReference, true, 0.5f);
    dropped->Initialize();
    dropped.reset();
    Runtime.StepFrames(4, 0.5f);
    // The wait cut short by dropping the timer must not end as a failed task that nobody looked
    // at.
    EXPECT_TRUE(Runtime.Service<Engine::Scheduler>().UnobservedFailures().empty());
}

// What each kind prepares when it opens, in order, from its options as they are at that moment.
TEST_F(ClosingConditionsTest, KindsPrepareTheirConditionsFromTheirOptions) {
    struct Case {
        const char* Name;
        std::function<std::shared_ptr<IUIWidget>()> Make;
        std::function<void(UIBehaviourOptions&)> Set;
        std::vector<std::string> Prepared;
    };
    auto dialogue = [] { return std::make_shared<ProbeDialogue>(); };
    auto tooltip = [] { return std::make_shared<ProbeTooltip>(); };
    // The flags are set as raw bits. Taking bit 2 from 7 gives 5, and the click condition goes
    // with it; 0 prepares nothing. The cast to a reference throws if the widget was given options
    // of another kind.
    auto closing = [](int flags) {
        return [flags](UIBehaviourOptions& options) {
            dynamic_cast<TooltipBehaviourOptions&>(options).ClosingOptions =
                static_cast<ITooltip::ClosingOptions>(flags);
        };
    };
    const std::vector<Case> cases = {
        {"default dialogue", dialogue, nullptr, {}},
        {"dialogue closing on mis-clicks",
         dialogue,
         [](UIBehaviourOptions& options) { dynamic_cast<DialogueBehaviourOptions&>(options).CloseIfMisClick = true; },
         {"mis-click"}},
        {"default tooltip", tooltip, nullptr, {"click", "mis-click"}},
        {"tooltip 7", tooltip, closing(7), {"timer", "click", "mis-click"}},
        {"tooltip 0", tooltip, closing(0), {}},
        {"tooltip 5", tooltip, closing(5), {"timer", "mis-click"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto widget = c.Make();
        auto& layout = MakeLayout(c.Name);
        // No options are passed, so the widget works with its defaults until Set changes them.
        BuildAs(widget, Describe(c.Name), layout, nullptr, nullptr);
        // Changed after construction, before opening: still counts.
        if (c.Set) c.Set(*widget->Options());
        // Also set after construction; the conditions below must carry this value.
        widget->Options()->Animated = false;
        widget->Initialize();
        // Opened without animations it still prepares and starts its conditions.
        ASSERT_TRUE(widget->Open(false).IsCompletedSuccessfully());

        std::vector<std::string> prepared;
        // The list is read through the concrete probe types, so the kind has to be found out
        // first. The reference cast in the last branch throws for any widget that is neither.
        auto conditions = dynamic_cast<ProbeDialogue*>(widget.get()) != nullptr
                              ? dynamic_cast<ProbeDialogue&>(*widget).ClosingConditions()
                              : dynamic_cast<ProbeTooltip&>(*widget).ClosingConditions();
        for (const auto& condition : conditions) {
            EXPECT_EQ(condition->Reference(), widget->Reference());
            EXPECT_FALSE(condition->Animated());
            if (dynamic_cast<TimerClosingCondition*>(condition.get())) prepared.push_back("timer");
            if (dynamic_cast<ClickClosingCondition*>(condition.get())) prepared.push_back("click");
            if (dynamic_cast<MisClickClosingCondition*>(condition.get())) prepared.push_back("mis-click");
        }
        // Compared as a sequence, so the order of preparation counts: timer, click, mis-click.
        EXPECT_EQ(prepared, c.Prepared);
        // A click condition holds one subscription, a mis-click condition two, for layouts and for
        // the background, and a timer none. "tooltip 7" therefore expects 1 + 2 = 3.
        const std::size_t listening = std::count(prepared.begin(), prepared.end(), "click") +
                                      2 * std::count(prepared.begin(), prepared.end(), "mis-click");
        EXPECT_EQ(Service.Listeners(), listening);
        widget->DeInitialize();
        EXPECT_EQ(Service.Listeners(), 0u);
    }
}

TEST_F(ClosingConditionsTest, AFiredConditionReachesItsWidgetUntilTheWidgetIsDeInitialised) {
    auto& layout = MakeLayout("tip");
    auto options = std::make_shared<TooltipBehaviourOptions>();
    options->ClosingOptions =
        ITooltip::ClosingOptions::Timer | ITooltip::ClosingOptions::TooltipClick | ITooltip::ClosingOptions::MisClick;
    options->Time = 0.5f;
    auto tip = Build<ProbeTooltip>("tip", layout, options);
    IUIWidget& contract = *tip;
    std::vector<std::string> fired;
    contract.OnClosingConditionFired().Add([&](ClosingCondition& condition) {
        fired.push_back(dynamic_cast<ClickClosingCondition*>(&condition) != nullptr ? "click" : "other");
        EXPECT_EQ(condition.Reference(), contract.Reference());
    });
    ASSERT_TRUE(OpenTree(contract).IsCompletedSuccessfully());
    // One from the click condition and two from the mis-click condition; the timer adds none.
    EXPECT_EQ(Service.Listeners(), 3u);
    Service.Click(contract.Reference());
    // The mis-click condition hears this click as well but must ignore it, as it landed on its own
    // widget.
    EXPECT_EQ(fired, (std::vector<std::string>{"click"}));

    // Closed and de-initialised: nothing is left on the input provider and the timer is off.
    ASSERT_TRUE(CloseTree(contract, false).IsCompletedSuccessfully());
    EXPECT_EQ(Service.Listeners(), 0u);
    int timerFired = 0;
    // The timer is prepared first, so it is at index 0. The handler goes directly on the
    // condition, since the widget's event might stay silent even if the timer still ran.
    tip->ClosingConditions()[0]->OnConditionFired().Add([&](ClosingCondition&) { ++timerFired; });
    // Two seconds, four times the timer's 0.5.
    Runtime.StepFrames(4, 0.5f);
    Service.Click(UIReference());
    EXPECT_EQ(timerFired, 0);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(ClosingConditionsTest, AWidgetClosedByOneConditionIsNotTouchedByTheNextOnTheSameClick) {
    auto& layout = MakeLayout("tip");
    auto tip = Build<ProbeTooltip>("tip", layout);
    ASSERT_TRUE(OpenTree(*tip).IsCompletedSuccessfully());
    // Copied out beforehand, because the handler below destroys the widget and `tip` can't be used
    // afterwards.
    const UIReference reference = static_cast<IUIWidget&>(*tip).Reference();
    // As the UI service does: the first condition that fires closes the widget, which then goes.
    int closed = 0;
    static_cast<IUIWidget&>(*tip).OnClosingConditionFired().Add([&](ClosingCondition&) {
        ++closed;
        static_cast<IUIWidget&>(*tip).DeInitialize();
        // Drops the last owner while the widget's own event is still being raised, so the code
        // raising it must not touch the widget once the handlers return.
        tip.reset();
    });
    Service.Click(UIReference());  // the mis-click condition fires
    // By now the reference names a widget that is gone; with no listeners left, the count stays at
    // 1.
    Service.Click(reference);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(reference.Widget(), nullptr);
    EXPECT_EQ(Service.Listeners(), 0u);
}

TEST_F(ClosingConditionsTest, EachKindMakesDefaultOptionsOfItsOwnType) {
    ProbeScreen screen;
    ProbeDialogue dialogue;
    ProbeEmbedded embedded;
    ProbeTooltip tooltip;
    auto made = [](IUIWidget& widget) { return widget.DefaultOptions(); };
    // The pointer cast gives null for options of another type, so each check is on the type and
    // not just on something having been returned.
    EXPECT_NE(std::dynamic_pointer_cast<ScreenBehaviourOptions>(made(screen)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<DialogueBehaviourOptions>(made(dialogue)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<EmbeddedWidgetBehaviourOptions>(made(embedded)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<TooltipBehaviourOptions>(made(tooltip)), nullptr);
    // A new object each time.
    EXPECT_NE(made(tooltip), made(tooltip));
}

}  // namespace
