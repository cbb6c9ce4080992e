/*
 * Runs a status effect that records its callbacks, to pin down their order and what a second run
 * of the same object does.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tasks/FireAndForget.h"
#include "game/battle/field/StatusEffect.h"
#include "support/BattleHarness.h"

namespace {

class RecordingEffect final : public Pellmar::GamePlay::StatusEffect {
public:
    std::vector<std::string> Calls;
    // At 0.25 s a frame this gives four ticks: one inside Run and three on later frames. The
    // fourth frame brings Complete.
    float Seconds = 1.0f;

protected:
    float Duration() const override { return Seconds; }
    void Tick() override { Calls.push_back("Tick"); }
    void Complete() override { Calls.push_back("Complete"); }
    void Start() override { Calls.push_back("Start"); }
};

TEST(StatusEffect, TicksEachFrameForItsDurationAndNeverResetsItsTime) {
    Support::BattleHarness harness;  // 0.25 s frames
    harness.Step(1);                 // so the first tick counts a whole frame
    RecordingEffect effect;
    Engine::Task<> first = effect.Run();
    EXPECT_EQ(effect.Calls, (std::vector<std::string>{"Start", "Tick"}));
    harness.Step(4);
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_EQ(effect.Calls, (std::vector<std::string>{"Start", "Tick", "Tick", "Tick", "Tick", "Complete"}));

    effect.Calls.clear();
    Engine::Task<> second = effect.Run();
    // The elapsed second is kept from the first run, so the second has no time left: it completes
    // inside the call, without a tick.
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(effect.Calls, (std::vector<std::string>{"Start", "Complete"}));
}

}  // namespace
