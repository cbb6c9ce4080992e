/*
 * Checks how an ability counts down its cooldown and how a container shares its slots, against a
 * real Runtime stepped by hand instead of a clock. A test activates an ability inside a frame's
 * update phase, steps further frames and compares the recorded events and elapsed times. The
 * Runtime has to exist before the abilities and outlive them, since the countdown is driven by its
 * frames. The container test needs no frames: it writes through one slot list and reads through
 * the other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/tasks/Scheduler.h"
#include "game/metagame/Ability.h"
#include "game/metagame/Container.h"

using Pellmar::Configs::AbilityConfig;
using Pellmar::MetaGame::Ability;
using Pellmar::MetaGame::AbilityType;
using Pellmar::MetaGame::Container;
using Pellmar::MetaGame::IReadOnlyAbility;
using Pellmar::MetaGame::SlotState;

namespace {

// 0.1f is not exactly a tenth, so the tests that wait for a cooldown to end step more frames than
// the division gives.
constexpr float Frame = 0.1f;

AbilityConfig Config(const std::string& id, float cooldown) {
    AbilityConfig config;
    config.Id = id;
    config.Cooldown = cooldown;
    return config;
}

// Runs `action` inside the update phase of the next frame, as a click would.
void InNextFrame(Engine::Runtime& runtime, std::function<void()> action) {
    auto& loop = runtime.Loop();
    // The handler must know its own id to remove itself, but the id exists only once AddHandler
    // has returned. The shared cell starts at 0 and is filled before Step can run the handler.
    auto id = std::make_shared<Engine::PhaseHandlerId>(0);
    *id = loop.AddHandler(Engine::FramePhase::Update, [&loop, id, action] {
        // Removed before the action runs, so the action happens in one frame only, even if it
        // throws.
        loop.RemoveHandler(*id);
        action();
    });
    runtime.Step(Frame);
}

struct AbilityFixture : ::testing::Test {
    Engine::Runtime runtime;
    // The Scheduler is requested before any test body runs. Abilities are locals of those bodies,
    // so they are gone before this runtime is destroyed.
    AbilityFixture() { runtime.Service<Engine::Scheduler>(); }
};

using AbilityCountdown = AbilityFixture;

}  // namespace

TEST(Ability, IsMadeReadyFromItsConfig) {
    Engine::Runtime runtime;
    const Ability ability(Config("kamikaze_bots", 5.0f), 3);
    EXPECT_EQ(ability.Id(), "kamikaze_bots");
    EXPECT_EQ(ability.AbilityType(), AbilityType::KamikazeBots);
    EXPECT_EQ(ability.Cooldown().Value(), 5.0f);
    // Ready means the elapsed time has reached the cooldown, so a new ability starts with 5 of 5
    // elapsed, not with 0.
    EXPECT_EQ(ability.ElapsedCooldown().Value(), 5.0f);
    EXPECT_EQ(ability.Level().Value(), 3);
    EXPECT_TRUE(ability.IsReady());
    EXPECT_EQ(ability.Config(), nullptr);
    // The id has to name an ability type; a config with an unknown one is refused in the
    // constructor.
    EXPECT_THROW(Ability(Config("fireball", 5.0f), 1), Engine::Exception);
}

TEST_F(AbilityCountdown, CountsFrameByFrameAndRefusesActivationUntilDone) {
    Ability ability(Config("explosive_shell", 0.5f), 1);
    std::vector<std::string> effects;
    ability.Activated().Add([&](IReadOnlyAbility& a) {
        effects.push_back("activated elapsed=" + std::to_string(a.ElapsedCooldown().Value()));
    });
    ability.CooldownElapsed().Add([&](IReadOnlyAbility&) { effects.push_back("elapsed"); });
    std::vector<float> elapsed;
    auto subscription = ability.ElapsedCooldown().Subscribe([&](const float& value) { elapsed.push_back(value); });
    // Drops whatever the subscription itself delivered, so the list holds only what activation
    // causes.
    elapsed.clear();

    InNextFrame(runtime, [&] { ability.Activate(); });
    // Activated first, with the old elapsed time; then 0 and the first frame's time at once.
    EXPECT_EQ(effects, (std::vector<std::string>{"activated elapsed=0.500000"}));
    EXPECT_EQ(elapsed, (std::vector<float>{0.0f, Frame}));
    EXPECT_FALSE(ability.IsReady());

    // Refused while counting: no second "activated" appears. This frame brings the elapsed time to
    // 0.2 and the next two to 0.4, still short of 0.5.
    InNextFrame(runtime, [&] { ability.Activate(); });
    EXPECT_EQ(effects.size(), 1u);
    runtime.StepFrames(2, Frame);
    EXPECT_FALSE(ability.IsReady());
    runtime.StepFrames(3, Frame);
    // One more frame would reach 0.5 and three were stepped, so an exact 0.5 shows that the
    // elapsed time stops at the cooldown.
    EXPECT_EQ(ability.ElapsedCooldown().Value(), 0.5f);
    EXPECT_TRUE(ability.IsReady());
    EXPECT_EQ(effects.back(), "elapsed");
    InNextFrame(runtime, [&] { ability.Activate(); });
    EXPECT_EQ(effects.size(), 3u);
}

TEST_F(AbilityCountdown, ZeroCooldownEndsInsideActivate) {
    Ability ability(Config("lightning_strike", 0.0f), 1);
    std::vector<std::string> effects;
    ability.Activated().Add([&](IReadOnlyAbility&) { effects.push_back("activated"); });
    ability.CooldownElapsed().Add([&](IReadOnlyAbility&) { effects.push_back("elapsed"); });
    // Called outside a frame on purpose: with nothing to wait for, both events are raised before
    // Activate returns.
    ability.Activate();
    EXPECT_EQ(effects, (std::vector<std::string>{"activated", "elapsed"}));
    EXPECT_TRUE(ability.IsReady());
}

TEST_F(AbilityCountdown, PausedTimeHoldsTheCountdown) {
    Ability ability(Config("molotov_cocktail", 1.0f), 1);
    runtime.Loop().SetTimeScale(0.0f);
    InNextFrame(runtime, [&] { ability.Activate(); });
    runtime.StepFrames(50, Frame);
    // Activation still resets the elapsed time to 0, but at time scale 0 the 50 frames add nothing
    // to it.
    EXPECT_EQ(ability.ElapsedCooldown().Value(), 0.0f);
    runtime.Loop().SetTimeScale(1.0f);
    runtime.StepFrames(11, Frame);
    EXPECT_TRUE(ability.IsReady());
}

TEST_F(AbilityCountdown, ReloadDuringACountdownRaisesCooldownElapsedTwice) {
    Ability ability(Config("explosive_shell", 5.0f), 1);
    int elapsed = 0;
    ability.CooldownElapsed().Add([&](IReadOnlyAbility&) { ++elapsed; });
    InNextFrame(runtime, [&] { ability.Activate(); });
    // Reload raises the event at once but leaves the countdown from Activate pending; that one
    // ends on the next frame and raises it again.
    ability.Reload();
    EXPECT_EQ(elapsed, 1);
    EXPECT_TRUE(ability.IsReady());
    runtime.Step(Frame);
    EXPECT_EQ(elapsed, 2);
}

TEST_F(AbilityCountdown, AnAbilityDestroyedMidCountdownIsNotTouched) {
    auto ability = std::make_unique<Ability>(Config("explosive_shell", 5.0f), 1);
    InNextFrame(runtime, [&] { ability->Activate(); });
    // About 4.9 of the 5.0 are still to run, so the countdown is pending when its ability goes
    // away.
    ability.reset();
    runtime.StepFrames(3, Frame);  // ASan catches a touch of the freed ability
}

TEST(Container, MakesOneSlotPerSpecSharedByBothLists) {
    using Content = std::shared_ptr<IReadOnlyAbility>;
    Engine::Runtime runtime;
    auto shell = std::make_shared<Ability>(Config("explosive_shell", 5.0f), 1);
    Container<Content> container("abilities", {{"0", shell, SlotState::Unlocked}, {"1", nullptr, SlotState::Locked}});
    ASSERT_EQ(container.Slots().size(), 2u);
    EXPECT_EQ(container.Id(), "abilities");
    for (std::size_t i = 0; i < 2; ++i) {
        // The two lists hold different pointer types, so the addresses are compared as untyped
        // pointers.
        EXPECT_EQ(static_cast<const void*>(container.Slots()[i].get()),
                  static_cast<const void*>(container.ReadOnlySlots()[i].get()));
    }
    const auto& first = *container.ReadOnlySlots()[0];
    EXPECT_EQ(first.Id(), "0");
    EXPECT_EQ(first.Content().Value(), shell);
    EXPECT_EQ(first.State().Value(), SlotState::Unlocked);
    EXPECT_EQ(container.ReadOnlySlots()[1]->Content().Value(), nullptr);
    EXPECT_EQ(container.ReadOnlySlots()[1]->State().Value(), SlotState::Locked);
    // Written through the mutable list and read back through the read-only one: both lead to the
    // same slot object.
    container.Slots()[1]->Attach(shell);
    container.Slots()[1]->ChangeState(SlotState::Unlocked);
    EXPECT_EQ(container.ReadOnlySlots()[1]->Content().Value(), shell);
}
