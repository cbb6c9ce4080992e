/*
 * Drives particle effects and damage numbers through a Runtime that is stepped by hand, so the
 * tests choose how much time passes. A stepping test puts a component on a scene object, sets its
 * public fields, starts it with Play or Spawn, then steps and reads the state back. The steps are
 * binary fractions such as 0.25 and 0.125, so their sums meet a lifetime exactly. The remaining
 * tests pin how a number becomes text.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

#include "engine/core/Runtime.h"
#include "engine/effects/DamageNumber.h"
#include "engine/effects/ParticleEffect.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tweens/Tweens.h"

namespace {

using Engine::Vector3;

TEST(ParticleEffect, BurstsLiveTheirLifetimeAndPlayRestarts) {
    Engine::Runtime runtime;
    runtime.Service<Engine::Tweens>().SetSeed(11);
    auto& effect = runtime.Service<Engine::Scene>().CreateObject("Blast").AddComponent<Engine::ParticleEffect>();
    effect.Count = 8;
    effect.Lifetime = 0.5f;
    effect.Speed = 4.0f;
    effect.Gravity = 10.0f;
    EXPECT_FALSE(effect.IsPlaying());
    effect.Play();
    EXPECT_EQ(effect.ParticleCount(), 8u);
    runtime.Step(0.25f);
    EXPECT_EQ(effect.ParticleCount(), 8u);
    effect.Play();  // again while flying: starts over
    EXPECT_EQ(effect.ParticleCount(), 8u);
    // Two steps of 0.25 make up the 0.5 lifetime counted from the second Play, so the particles
    // are gone exactly here.
    runtime.Step(0.25f);
    runtime.Step(0.25f);
    EXPECT_EQ(effect.ParticleCount(), 0u);
    EXPECT_FALSE(effect.IsPlaying());

    effect.Looping = true;
    effect.Restart();
    // Six steps are 1.5 seconds, three lifetimes, so particles can be left only if the effect
    // keeps emitting.
    for (int i = 0; i < 6; ++i) runtime.Step(0.25f);
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_GT(effect.ParticleCount(), 0u);
    effect.Stop();
    runtime.Step(0.25f);
    runtime.Step(0.25f);
    // After Stop, 0.75 seconds pass, longer than the 0.5 a particle lives, so even the youngest
    // has gone.
    runtime.Step(0.25f);
    EXPECT_FALSE(effect.IsPlaying());
}

TEST(DamageNumber, NumbersRiseFadeFollowAndGo) {
    Engine::Runtime runtime;
    auto& scene = runtime.Service<Engine::Scene>();
    auto& numbers = scene.CreateObject("Numbers").AddComponent<Engine::DamageNumber>();
    numbers.Lifetime = 1.0f;
    numbers.RiseDistance = 1.0f;
    Engine::GameObject& unit = scene.CreateObject("Unit");
    unit.GetTransform().SetPosition({5.0f, 1.0f, 0.0f});

    // Spawned one unit above the followed object, and that offset is kept: once the unit stands at
    // (3, 1, 0), the height is 1 + 1 + 0.75 = 2.75.
    numbers.Spawn({5.0f, 2.0f, 0.0f}, 20.0f, &unit.GetTransform());
    numbers.Spawn({0.0f, 0.0f, 0.0f}, 12.5f);
    ASSERT_EQ(numbers.Numbers().size(), 2u);
    EXPECT_EQ(numbers.Numbers()[0].Text, "20");
    EXPECT_EQ(numbers.Numbers()[1].Text, "12.5");

    runtime.Step(0.5f);
    unit.GetTransform().SetPosition({3.0f, 1.0f, 0.0f});  // the followed unit moves
    const auto& followed = numbers.Numbers()[0];
    EXPECT_EQ(numbers.CurrentPosition(followed), (Vector3{3.0f, 2.75f, 0.0f}));  // out-quad rise: 0.75 at half time
    EXPECT_FLOAT_EQ(numbers.CurrentAlpha(followed), 1.0f);
    runtime.Step(0.25f);
    // At 0.75 of the lifetime the alpha is half, while at 0.5 it was still full.
    EXPECT_FLOAT_EQ(numbers.CurrentAlpha(numbers.Numbers()[0]), 0.5f);

    scene.Destroy(unit);
    runtime.Step(0.125f);
    // The unit is gone: the number stays at its offset from the origin instead of crashing.
    EXPECT_EQ(numbers.Numbers().size(), 2u);
    // 0.5 + 0.25 + 0.125 + 0.125 is the whole lifetime of 1, so both numbers end on this step.
    runtime.Step(0.125f);
    EXPECT_TRUE(numbers.Numbers().empty());
}

TEST(DamageNumber, FormatsWholeAndFractionalNumbers) {
    // One decimal at most, and none when it would be zero: 99.96 rounds to 100.0 and shows as
    // "100". Large values are written out without an exponent.
    const std::pair<float, std::string> cases[] = {
        {20.0f, "20"},  {0.0f, "0"},          {-3.0f, "-3"},   {12.5f, "12.5"},
        {7.24f, "7.2"}, {1e9f, "1000000000"}, {99.96f, "100"},
    };
    for (const auto& [number, text] : cases) EXPECT_EQ(Engine::DamageNumber::Format(number), text) << number;
}

// Equal hits in a row share one formatting; any change of number, or a number that is not one,
// must still show its own text.
TEST(DamageNumber, EachSpawnShowsItsOwnNumber) {
    Engine::Runtime runtime;
    auto& numbers = runtime.Service<Engine::Scene>().CreateObject("Numbers").AddComponent<Engine::DamageNumber>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Repeats stand next to changes on purpose: 20 returns after NaN and must not show the "0"
    // before it. NaN never equals itself, and negative zero shows no sign.
    const std::pair<float, std::string> spawns[] = {
        {20.0f, "20"}, {20.0f, "20"}, {12.5f, "12.5"}, {12.5f, "12.5"}, {nan, "0"},
        {nan, "0"},    {20.0f, "20"}, {infinity, "0"}, {-0.0f, "0"},    {7.24f, "7.2"},
    };
    for (const auto& [number, text] : spawns) numbers.Spawn({}, number);
    ASSERT_EQ(numbers.Numbers().size(), std::size(spawns));
    for (std::size_t i = 0; i < std::size(spawns); ++i) EXPECT_EQ(numbers.Numbers()[i].Text, spawns[i].second) << i;
}

}  // namespace
