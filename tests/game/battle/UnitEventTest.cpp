#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/battle/UnitEvent.h"

namespace {

using Pellmar::GamePlay::UnitEvent;

// A picture that leaves the unit while another handler of the same notice runs must not be
// called on its way out.
TEST(UnitEvent, HandlerRemovedDuringARaiseIsNotCalled) {
    UnitEvent<void(int)> notice;
    std::vector<std::string> calls;
    Engine::EventHandlerId victim = 0;
    notice.Add([&](int) {
        calls.push_back("first");
        notice.Remove(victim);
    });
    victim = notice.Add([&](int) { calls.push_back("victim"); });
    notice.Notify("Test", 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

    UnitEvent<int()> question;
    Engine::EventHandlerId late = 0;
    question.Add([&] {
        question.Remove(late);
        return 1;
    });
    late = question.Add([] { return 2; });
    EXPECT_EQ(question.Request(), 1);
}

// A handler that changes what it was handed (here it takes the pointer away) must leave the
// raise's value alone for the handlers after it.
TEST(UnitEvent, EachHandlerSeesTheValueTheRaiseWasGiven) {
    std::vector<std::string> seen;
    const auto takeAway = [&](const char* name) {
        return [&seen, name](std::shared_ptr<int>& value) {
            seen.push_back(std::string(name) + ":" + (value ? std::to_string(*value) : "null"));
            value.reset();
        };
    };
    UnitEvent<void(std::shared_ptr<int>&)> notice;
    notice.Add(takeAway("A"));
    notice.Add(takeAway("B"));
    auto seven = std::make_shared<int>(7);
    notice.Notify("Test", seven);
    EXPECT_EQ(seen, (std::vector<std::string>{"A:7", "B:7"}));
    EXPECT_NE(seven, nullptr);

    UnitEvent<bool(std::shared_ptr<int>&)> question;
    for (int i = 0; i < 2; ++i) {
        question.Add([](std::shared_ptr<int>& value) {
            const bool held = value != nullptr;
            value.reset();
            return held;
        });
    }
    EXPECT_EQ(question.Request(seven), true);

    // A const reference is the raise's own object: no copy, no count up and down.
    UnitEvent<void(const std::shared_ptr<int>&)> shared;
    std::vector<const std::shared_ptr<int>*> handed;
    for (int i = 0; i < 2; ++i) shared.Add([&](const std::shared_ptr<int>& value) { handed.push_back(&value); });
    shared.Notify("Test", seven);
    EXPECT_EQ(handed, (std::vector<const std::shared_ptr<int>*>{&seven, &seven}));
}

}  // namespace
