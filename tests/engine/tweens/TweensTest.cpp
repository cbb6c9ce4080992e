#include <gtest/gtest.h>

#include <cstdint>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tweens/Ease.h"
#include "engine/tweens/Tweens.h"

namespace {

using Engine::Vector3;

struct TweensTest : ::testing::Test {
    Engine::Runtime runtime;
    Engine::Scene& scene = runtime.Service<Engine::Scene>();
    Engine::Tweens& tweens = runtime.Service<Engine::Tweens>();
    Engine::GameObject& object = scene.CreateObject("Target");
    Engine::Transform& target = object.GetTransform();

    // Position after each of `frames` frames of 0.25 s.
    std::vector<float> StepX(int frames) {
        std::vector<float> xs;
        for (int i = 0; i < frames; ++i) {
            runtime.Step(0.25f);
            xs.push_back(target.Position().X);
        }
        return xs;
    }
};

TEST_F(TweensTest, MoveToFollowsItsCurveFrameByFrameAndLandsExactly) {
    struct Case {
        Engine::Ease Curve;
        std::vector<float> Path;
    };
    const Case cases[] = {
        {Engine::Ease::Linear, {1.0f, 2.0f, 3.0f, 4.0f, 4.0f}},
        // 4t^3 below the middle, 1 - (2 - 2t)^3 / 2 above.
        {Engine::Ease::InOutCubic, {0.25f, 2.0f, 3.75f, 4.0f, 4.0f}},
        {Engine::Ease::OutQuad, {1.75f, 3.0f, 3.75f, 4.0f, 4.0f}},
    };
    for (const Case& c : cases) {
        target.SetPosition({0.0f, 1.0f, 0.0f});
        std::vector<std::uint64_t> completedAt;
        tweens.MoveTo(target, {4.0f, 1.0f, 0.0f}, 1.0f, c.Curve,
                      [&] { completedAt.push_back(runtime.Loop().FrameCount()); });
        const std::uint64_t start = runtime.Loop().FrameCount();
        EXPECT_EQ(StepX(5), c.Path);
        EXPECT_EQ(completedAt, std::vector<std::uint64_t>{start + 4});
        EXPECT_EQ(target.Position(), (Vector3{4.0f, 1.0f, 0.0f}));
        EXPECT_EQ(tweens.Count(), 0u);
    }
}

TEST_F(TweensTest, MoveStartsFromWhereTheTargetIsAtItsFirstAdvance) {
    target.SetPosition({0.0f, 0.0f, 0.0f});
    tweens.MoveTo(target, {4.0f, 0.0f, 0.0f}, 1.0f, Engine::Ease::Linear);
    target.SetPosition({2.0f, 0.0f, 0.0f});  // moved before the tween's first frame
    EXPECT_EQ(StepX(4), (std::vector<float>{2.5f, 3.0f, 3.5f, 4.0f}));
}

TEST_F(TweensTest, ZeroDurationCompletesOnTheFirstAdvance) {
    bool done = false;
    tweens.MoveTo(target, {3.0f, 0.0f, 0.0f}, 0.0f, Engine::Ease::InOutCubic, [&] { done = true; });
    EXPECT_FALSE(done);
    runtime.Step(0.25f);
    EXPECT_TRUE(done);
    EXPECT_EQ(target.Position().X, 3.0f);
}

TEST_F(TweensTest, TweensDieWithTheirTargetAndByHandle) {
    int completions = 0;
    tweens.MoveTo(target, {4.0f, 0.0f, 0.0f}, 1.0f, Engine::Ease::Linear, [&] { ++completions; });
    tweens.ShakePosition(target, {1.0f, 0.5f, 10, 90.0f, true}, [&] { ++completions; });
    runtime.Step(0.25f);
    scene.Destroy(object);
    runtime.Step(0.25f);
    runtime.Step(0.25f);
    EXPECT_EQ(tweens.Count(), 0u);
    EXPECT_EQ(completions, 0);

    Engine::Transform& other = scene.CreateObject("Other").GetTransform();
    const Engine::TweenHandle killed =
        tweens.MoveTo(other, {4.0f, 0.0f, 0.0f}, 1.0f, Engine::Ease::Linear, [&] { ++completions; });
    const Engine::TweenHandle completed =
        tweens.MoveTo(other, {0.0f, 8.0f, 0.0f}, 1.0f, Engine::Ease::Linear, [&] { completions += 10; });
    runtime.Step(0.25f);
    tweens.Kill(killed);
    EXPECT_FALSE(tweens.IsPlaying(killed));
    EXPECT_TRUE(tweens.IsPlaying(completed));
    tweens.Kill(completed, true);
    EXPECT_EQ(completions, 10);
    EXPECT_EQ(other.Position().Y, 8.0f);
    tweens.Kill(completed, true);  // already gone: nothing happens
    EXPECT_EQ(completions, 10);
    EXPECT_EQ(tweens.KillTweensOf(other), 0u);
}

TEST_F(TweensTest, OverlappingShakesAndMovesReturnExactlyToRest) {
    tweens.SetSeed(7);
    const Vector3 rest{1.3f, -2.7f, 0.1f};
    target.SetLocalPosition(rest);
    int done = 0;
    tweens.ShakePosition(target, {0.5f, 0.1f, 30, 90.0f, true}, [&] { ++done; });
    runtime.Step(1.0f / 60.0f);
    tweens.ShakePosition(target, {0.75f, 0.3f, 10, 45.0f, false}, [&] { ++done; });
    bool moved = false;
    std::vector<Vector3> seenByGameCode;
    const auto watcher = runtime.Loop().AddHandler(Engine::FramePhase::Update,
                                                   [&] { seenByGameCode.push_back(target.LocalPosition()); });
    for (int frame = 0; frame < 90; ++frame) {
        if (frame == 5) tweens.ShakePosition(target, {0.2f, 1.0f, 20, 180.0f, true}, [&] { ++done; });
        runtime.Step(1.0f / 60.0f);
        if (target.LocalPosition() != rest) moved = true;
    }
    runtime.Loop().RemoveHandler(watcher);
    EXPECT_TRUE(moved);  // the shakes did show
    EXPECT_EQ(done, 3);
    EXPECT_EQ(target.LocalPosition(), rest);
    // Game code never sees the shaken position.
    for (const Vector3& seen : seenByGameCode) EXPECT_EQ(seen, rest);

    // A shake over a move: the move's end is exact afterwards.
    tweens.MoveTo(target, {5.0f, 5.0f, 0.0f}, 0.5f, Engine::Ease::InOutCubic);
    tweens.ShakePosition(target, {1.0f, 0.5f, 30, 90.0f, true});
    for (int frame = 0; frame < 70; ++frame) runtime.Step(1.0f / 60.0f);
    EXPECT_EQ(target.Position(), (Vector3{5.0f, 5.0f, 0.0f}));
}

// A hit's shake keeps its few waypoints in the tween, a longer one in a list of its own.
TEST_F(TweensTest, ShakeOffsetsStayWithinStrengthAndFadeOut) {
    for (const int vibrato : {15, 20, 40}) {
        tweens.SetSeed(3);
        target.SetLocalPosition({0.0f, 0.0f, 0.0f});
        tweens.ShakePosition(target, {1.0f, 0.5f, vibrato, 90.0f, true});
        float early = 0.0f;
        float late = 0.0f;
        for (int frame = 1; frame <= 64; ++frame) {
            runtime.Step(1.0f / 64.0f);
            const float offset = target.LocalPosition().Length();
            EXPECT_LE(offset, 0.5f + 1e-5f) << vibrato;
            if (frame <= 16) early = std::max(early, offset);
            if (frame >= 48) late = std::max(late, offset);
        }
        EXPECT_GT(early, 0.2f) << vibrato;
        EXPECT_LT(late, early * 0.5f) << vibrato;
        runtime.Step(1.0f / 64.0f);
        EXPECT_EQ(target.LocalPosition(), Vector3::Zero()) << vibrato;
    }
}

// Without randomness or fading each waypoint lies at full strength straight back from the
// one before, and a frame that ends on a waypoint shows it exactly: a waypoint worked out late,
// or from another's direction, shows here. Short (inline) and long shakes alike.
TEST_F(TweensTest, AShakeVisitsEachWaypointStraightBackFromTheLast) {
    for (const int vibrato : {8, 24}) {
        tweens.SetSeed(5);
        target.SetLocalPosition(Vector3::Zero());
        tweens.ShakePosition(target, {1.0f, 0.5f, vibrato, 0.0f, false});
        Vector3 previous;
        for (int frame = 1; frame < vibrato; ++frame) {
            runtime.Step(1.0f / static_cast<float>(vibrato));
            const Vector3 offset = target.LocalPosition();
            EXPECT_NEAR(offset.Length(), 0.5f, 1e-4f) << vibrato << " frame " << frame;
            if (frame > 1) {
                EXPECT_NEAR((offset + previous).Length(), 0.0f, 1e-4f) << vibrato << " frame " << frame;
            }
            previous = offset;
        }
        runtime.Step(1.0f / static_cast<float>(vibrato));
        EXPECT_EQ(target.LocalPosition(), Vector3::Zero()) << vibrato;
    }
}

// Ended shakes hand their waypoints on; a shake on a used list or path jitters exactly as one
// on a fresh service does, whatever it held before (longer, killed half way).
TEST_F(TweensTest, AShakeAfterEndedShakesJittersAsAFreshOne) {
    const auto jitter = [](Engine::Runtime& world, Engine::Transform& shaken) {
        Engine::Tweens& service = world.Service<Engine::Tweens>();
        service.SetSeed(11);
        service.ShakePosition(shaken, {0.25f, 0.4f, 12, 60.0f, true});
        std::vector<Vector3> seen;
        for (int frame = 0; frame < 20; ++frame) {
            world.Step(1.0f / 64.0f);
            seen.push_back(shaken.LocalPosition());
        }
        return seen;
    };
    // Long shakes keep lists of their own, short ones reuse the service's paths.
    tweens.ShakePosition(target, {1.0f, 0.5f, 60, 90.0f, true});
    tweens.ShakePosition(target, {0.5f, 0.7f, 30, 30.0f, true});
    const Engine::TweenHandle killed = tweens.ShakePosition(target, {1.0f, 0.5f, 40, 90.0f, true});
    const Engine::TweenHandle killedShort = tweens.ShakePosition(target, {0.5f, 0.9f, 24, 90.0f, false});
    runtime.Step(1.0f / 64.0f);
    tweens.Kill(killed);
    tweens.Kill(killedShort);
    for (int frame = 0; frame < 70; ++frame) runtime.Step(1.0f / 64.0f);
    ASSERT_EQ(tweens.Count(), 0u);

    Engine::Runtime fresh;
    Engine::Transform& freshTarget = fresh.Service<Engine::Scene>().CreateObject("Target").GetTransform();
    EXPECT_EQ(jitter(runtime, target), jitter(fresh, freshTarget));
}

// A hit's shake takes its draws as it reaches its waypoints. It must leave the source where
// taking them all at once would, and show the waypoints those draws give, whatever else draws
// from the source meanwhile (particles).
TEST_F(TweensTest, AShortShakeShowsTheDrawsItWouldHaveTakenAtOnce) {
    constexpr int Vibrato = 8;  // 8 segments in 1 s: frames of 1/8 s land on the waypoints
    constexpr float Strength = 0.5f;
    constexpr float Randomness = 60.0f;
    Engine::Runtime reference;
    Engine::Tweens& drawnAtOnce = reference.Service<Engine::Tweens>();
    drawnAtOnce.SetSeed(21);
    // One draw per segment: the direction of each waypoint, each one roughly back from the last.
    std::vector<float> angles{drawnAtOnce.RandomRange(0.0f, 360.0f)};
    for (int i = 1; i < Vibrato; ++i) {
        angles.push_back(angles.back() + (180.0f + drawnAtOnce.RandomRange(-Randomness, Randomness)));
    }
    const float nextDraw = drawnAtOnce.RandomRange(0.0f, 1.0f);

    tweens.SetSeed(21);
    target.SetLocalPosition(Vector3::Zero());
    tweens.ShakePosition(target, {1.0f, Strength, Vibrato, Randomness, true});
    EXPECT_EQ(tweens.RandomRange(0.0f, 1.0f), nextDraw);
    for (int frame = 1; frame < Vibrato; ++frame) {
        tweens.RandomRange(0.0f, 1.0f);
        runtime.Step(1.0f / static_cast<float>(Vibrato));
        const float radians = angles[static_cast<std::size_t>(frame - 1)] * std::numbers::pi_v<float> / 180.0f;
        const float reach = Strength * (1.0f - static_cast<float>(frame) / static_cast<float>(Vibrato));
        EXPECT_NEAR(target.LocalPosition().X, std::cos(radians) * reach, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(target.LocalPosition().Y, std::sin(radians) * reach, 1e-5f) << "frame " << frame;
    }
    runtime.Step(1.0f / static_cast<float>(Vibrato));
    EXPECT_EQ(target.LocalPosition(), Vector3::Zero());
}

TEST_F(TweensTest, CallbackFailuresAreLoggedAndLaterTweensStillRun) {
    Engine::Log::Capture log;
    Engine::Transform& other = scene.CreateObject("Other").GetTransform();
    tweens.MoveTo(target, {1.0f, 0.0f, 0.0f}, 0.25f, Engine::Ease::Linear, [] { throw Engine::Exception("boom"); });
    tweens.MoveTo(other, {2.0f, 0.0f, 0.0f}, 0.25f, Engine::Ease::Linear);
    runtime.Step(0.25f);
    EXPECT_TRUE(log.Contains("boom", Engine::LogLevel::Error));
    EXPECT_EQ(other.Position().X, 2.0f);
}

TEST_F(TweensTest, ValueTweenReportsEasedProgressAndEndsAtOne) {
    std::vector<float> seen;
    tweens.Play(object, 1.0f, Engine::Ease::InQuad, [&](float p) { seen.push_back(p); });
    StepX(5);
    EXPECT_EQ(seen, (std::vector<float>{0.0625f, 0.25f, 0.5625f, 1.0f}));
    EXPECT_THROW(tweens.Play(object, 1.0f, Engine::Ease::Linear, nullptr), Engine::Exception);
}

// Each way a tween stops leaves its handle reading as not playing, and the next tween made takes
// the stopped one's slot: the old handle must neither read as that one nor stop it.
TEST_F(TweensTest, AStoppedTweensHandleNeverNamesTheTweenInItsSlot) {
    struct Case {
        const char* Name;
        std::function<void(Engine::TweenHandle)> Stop;
    };
    Engine::ObjectRef<Engine::GameObject> doomed;
    const Case cases[] = {
        {"finished", [&](Engine::TweenHandle) { runtime.Step(1.0f); }},
        {"killed", [&](Engine::TweenHandle handle) { tweens.Kill(handle); }},
        {"killed and completed", [&](Engine::TweenHandle handle) { tweens.Kill(handle, true); }},
        {"target destroyed",
         [&](Engine::TweenHandle) {
             scene.Destroy(doomed.Get());
             // Gone in that frame's Destroy phase, after the tweens; dropped in the next.
             runtime.Step(0.25f);
             runtime.Step(0.25f);
         }},
        {"killed in the pass",
         [&](Engine::TweenHandle handle) {
             Engine::GameObject& killer = scene.CreateObject("Killer");
             tweens.Play(killer, 1.0f, Engine::Ease::Linear, [&, handle](float) {
                 tweens.Kill(handle);
                 EXPECT_FALSE(tweens.IsPlaying(handle));
             });
             runtime.Step(0.25f);
             scene.Destroy(killer);
             runtime.Step(0.25f);
             runtime.Step(0.25f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        doomed = scene.CreateObject("Doomed");
        const Engine::TweenHandle old =
            tweens.MoveTo(doomed->GetTransform(), {4.0f, 0.0f, 0.0f}, 0.5f, Engine::Ease::Linear);
        EXPECT_TRUE(tweens.IsPlaying(old));
        c.Stop(old);
        EXPECT_FALSE(tweens.IsPlaying(old));
        ASSERT_EQ(tweens.Count(), 0u);

        int completions = 0;
        const Engine::TweenHandle next =
            tweens.MoveTo(target, {0.0f, 8.0f, 0.0f}, 1.0f, Engine::Ease::Linear, [&] { ++completions; });
        EXPECT_NE(next, old);
        EXPECT_FALSE(tweens.IsPlaying(old));
        EXPECT_TRUE(tweens.IsPlaying(next));
        tweens.Kill(old, true);
        EXPECT_TRUE(tweens.IsPlaying(next));
        EXPECT_EQ(completions, 0);
        tweens.Kill(next);
        if (Engine::GameObject* left = doomed.TryGet()) scene.Destroy(*left);
        runtime.Step(0.25f);
    }
    EXPECT_FALSE(tweens.IsPlaying(Engine::TweenHandle{}));
}

// Tweens ending or killed among others move the rest along the list; each handle keeps naming
// its own tween.
TEST_F(TweensTest, HandlesFollowTheirTweensAsOthersEnd) {
    std::vector<Engine::TweenHandle> handles;
    std::vector<float> durations;
    for (int i = 0; i < 12; ++i) {
        durations.push_back(i % 3 == 0 ? 0.25f : 1.0f);
        handles.push_back(tweens.Play(object, durations.back(), Engine::Ease::Linear, [](float) {}));
    }
    tweens.Kill(handles[4]);
    runtime.Step(0.25f);  // ends every third
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tweens.IsPlaying(handles[static_cast<std::size_t>(i)]), i % 3 != 0 && i != 4);
    }
    // New tweens fill the freed slots; the old handles still name only their own.
    std::vector<Engine::TweenHandle> fresh;
    for (int i = 0; i < 5; ++i) fresh.push_back(tweens.Play(object, 1.0f, Engine::Ease::Linear, [](float) {}));
    tweens.Kill(handles[7]);
    EXPECT_FALSE(tweens.IsPlaying(handles[7]));
    for (Engine::TweenHandle handle : fresh) EXPECT_TRUE(tweens.IsPlaying(handle));
    for (int i : {1, 2, 5, 8, 10, 11}) EXPECT_TRUE(tweens.IsPlaying(handles[static_cast<std::size_t>(i)]));
    EXPECT_EQ(tweens.Count(), 11u);
}

// A value tween's Apply that adds tweens grows the list the tween lives in, in the pass and when
// it is killed with `complete`: its tween and the function being run must outlive the growth.
// The lambdas capture two references, so the function holds them in place and moves with the list.
TEST_F(TweensTest, AnApplyThatAddsManyTweensKeepsItsOwnTweenGoing) {
    constexpr std::size_t Added = 1000;
    Engine::Log::Capture log;
    int addedSteps = 0;
    const auto addMany = [&] {
        for (std::size_t i = 0; i < Added; ++i)
            tweens.Play(object, 0.25f, Engine::Ease::Linear, [&addedSteps](float) { ++addedSteps; });
    };
    std::vector<float> seen;
    int completions = 0;

    tweens.Play(
        object, 1.0f, Engine::Ease::Linear,
        [&seen, &addMany](float progress) {
            if (seen.empty()) addMany();
            seen.push_back(progress);
        },
        [&completions] { ++completions; });
    runtime.Step(0.25f);
    EXPECT_EQ(addedSteps, 0);  // made in the pass: they wait for the next frame
    EXPECT_EQ(tweens.Count(), Added + 1);
    for (int frame = 0; frame < 3; ++frame) runtime.Step(0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(addedSteps, static_cast<int>(Added));
    EXPECT_EQ(tweens.Count(), 0u);

    seen.clear();
    const Engine::TweenHandle killed = tweens.Play(
        object, 1.0f, Engine::Ease::Linear,
        [&seen, &addMany](float progress) {
            addMany();
            seen.push_back(progress);
        },
        [&completions] { ++completions; });
    tweens.Kill(killed, true);
    EXPECT_EQ(seen, std::vector<float>{1.0f});
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(tweens.IsPlaying(killed));
    EXPECT_EQ(tweens.Count(), Added);
    runtime.Step(0.25f);
    EXPECT_EQ(addedSteps, static_cast<int>(2 * Added));
    EXPECT_EQ(tweens.Count(), 0u);
    EXPECT_FALSE(log.Contains("", Engine::LogLevel::Error));
}

// An Apply that completes its own tween (directly or through KillTweensOf) is called once more,
// at the end, from inside itself, and the tween completes once.
TEST_F(TweensTest, AnApplyThatCompletesItsOwnTweenEndsItAtOne) {
    Engine::Log::Capture log;
    std::vector<float> seen;
    int completions = 0;
    const Engine::TweenHandle self = tweens.Play(
        object, 1.0f, Engine::Ease::Linear,
        [&](float progress) {
            seen.push_back(progress);
            if (progress == 0.5f) tweens.KillTweensOf(object, true);
        },
        [&] { ++completions; });
    for (int frame = 0; frame < 3; ++frame) runtime.Step(0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 0.5f, 1.0f}));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tweens.IsPlaying(self));
    EXPECT_EQ(tweens.Count(), 0u);
    EXPECT_FALSE(log.Contains("", Engine::LogLevel::Error));
}

}  // namespace

namespace {

// Records its ticks into a shared log; idles when told to, and can act on others in its tick.
class LoggingTicker : public Engine::Component, public Engine::ITicked {
public:
    std::vector<std::string>* Log = nullptr;
    bool IdleNext = false;
    std::function<void()> OnTick;

    void Tick(float) override {
        Log->push_back(GetGameObject().Name());
        if (OnTick) OnTick();
        if (IdleNext) {
            IdleNext = false;
            IdleUntilAdded();
        }
    }
};

}  // namespace

TEST_F(TweensTest, TickersTickInTheOrderAddedAndIdleOrGoWithoutLosingIt) {
    std::vector<std::string> log;
    std::vector<LoggingTicker*> tickers;
    for (const char* name : {"a", "b", "c", "d"}) {
        auto& ticker = scene.CreateObject(name).AddComponent<LoggingTicker>();
        ticker.Log = &log;
        tweens.AddTicker(ticker);
        tickers.push_back(&ticker);
    }
    auto frame = [&] {
        log.clear();
        runtime.Step(0.25f);
        return log;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(frame(), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(tweens.TickerCount(), 4u);

    // Idling skips it from the next frame on; adding it again brings it back in its old place.
    tickers[1]->IdleNext = true;
    EXPECT_EQ(frame(), (Names{"a", "b", "c", "d"}));
    EXPECT_EQ(frame(), (Names{"a", "c", "d"}));
    tweens.AddTicker(*tickers[1]);
    EXPECT_EQ(frame(), (Names{"a", "b", "c", "d"}));

    // Gone at the end of a frame: those left keep their order and places, idling and waking
    // included, and one added during a pass joins behind them.
    scene.Destroy(tickers[0]->GetGameObject());
    EXPECT_EQ(frame(), (Names{"a", "b", "c", "d"}));
    tickers[2]->IdleNext = true;
    EXPECT_EQ(frame(), (Names{"b", "c", "d"}));
    EXPECT_EQ(tweens.TickerCount(), 3u);
    auto& late = scene.CreateObject("e").AddComponent<LoggingTicker>();
    late.Log = &log;
    tickers[1]->OnTick = [&] {
        // Added during the pass: first ticks in the next frame.
        tweens.AddTicker(late);
        tickers[1]->OnTick = nullptr;
    };
    EXPECT_EQ(frame(), (Names{"b", "d"}));
    tweens.AddTicker(*tickers[2]);
    EXPECT_EQ(frame(), (Names{"b", "c", "d", "e"}));
    EXPECT_EQ(tweens.TickerCount(), 4u);
}

namespace {

// Keeps a clock as an animator does, and sleeps until it reaches WakeAt or Watched changes.
class SleepingTicker : public Engine::Component, public Engine::ITicked {
public:
    float Clock = 0.0f;
    float WakeAt = 0.0f;
    std::uint64_t* Watched = nullptr;
    int Ticks = 0;

    void Tick(float deltaTime) override {
        TakeClock();
        Clock += deltaTime;
        ++Ticks;
        if (Clock < WakeAt) SleepUntil(Clock, WakeAt, *Watched);
    }
    // What a reader of the clock does mid-sleep.
    float TakeClock() {
        float kept = 0.0f;
        if (EndSleep(kept)) Clock = kept;
        return Clock;
    }
};

}  // namespace

TEST_F(TweensTest, ASleepingTickerKeepsItsClockInThePassUntilItWakes) {
    std::uint64_t watched = 0;
    std::vector<std::string> log;
    auto& sleeper = scene.CreateObject("sleeper").AddComponent<SleepingTicker>();
    sleeper.Watched = &watched;
    sleeper.WakeAt = 1.0f;
    auto& after = scene.CreateObject("after").AddComponent<LoggingTicker>();
    after.Log = &log;
    tweens.AddTicker(sleeper);
    tweens.AddTicker(after);
    // The same float sums the ticker would have made, frame by frame.
    float expected = 0.0f;
    auto frame = [&](float deltaTime) {
        runtime.Step(deltaTime);
        expected += deltaTime;
    };
    frame(0.1f);  // ticks, then sleeps
    EXPECT_EQ(sleeper.Ticks, 1);
    int frames = 1;
    while (expected + 0.1f < 1.0f) {
        frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(sleeper.Ticks, 1);
    EXPECT_EQ(log.size(), static_cast<std::size_t>(frames));  // the others still tick
    frame(0.1f);  // the frame that reaches the wake ticks it
    EXPECT_EQ(sleeper.Ticks, 2);
    EXPECT_EQ(sleeper.Clock, expected);

    // A change of the watched counter wakes it in the next pass; so does taking the clock.
    sleeper.WakeAt = 100.0f;
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(sleeper.Ticks, 3);
    ++watched;
    frame(0.25f);
    EXPECT_EQ(sleeper.Ticks, 4);
    EXPECT_EQ(sleeper.Clock, expected);
    frame(0.5f);
    EXPECT_EQ(sleeper.TakeClock(), expected);
    frame(0.5f);
    EXPECT_EQ(sleeper.Ticks, 5);
    EXPECT_EQ(sleeper.Clock, expected);
}

// A component outlives neither the service nor the other way round: either may go first.
TEST(TweensTickers, AComponentAndItsServiceMayGoInEitherOrder) {
    std::vector<std::string> log;
    {
        Engine::Runtime runtime;
        Engine::Scene& scene = runtime.Service<Engine::Scene>();
        auto& tweens = runtime.Service<Engine::Tweens>();
        auto& ticker = scene.CreateObject("early").AddComponent<LoggingTicker>();
        ticker.Log = &log;
        tweens.AddTicker(ticker);
        scene.Destroy(ticker.GetGameObject());
        runtime.Step(0.25f);
        EXPECT_EQ(tweens.TickerCount(), 0u);
    }
    {
        auto runtime = std::make_unique<Engine::Runtime>();
        Engine::Scene& scene = runtime->Service<Engine::Scene>();
        auto& ticker = scene.CreateObject("kept").AddComponent<LoggingTicker>();
        ticker.Log = &log;
        // The tween service is made after the scene, so it goes first at shutdown.
        runtime->Service<Engine::Tweens>().AddTicker(ticker);
        runtime->Step(0.25f);
        runtime.reset();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"early", "kept"}));
}
