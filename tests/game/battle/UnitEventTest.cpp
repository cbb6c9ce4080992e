#include <gtest/gtest.h>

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

}  // namespace
