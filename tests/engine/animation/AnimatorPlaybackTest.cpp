#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/AnimatorPlayback.h"
#include "engine/core/Exception.h"
#include "engine/core/Log.h"

namespace {

// Four frames a second, so each 0.25 s step shows the next frame.
std::vector<Engine::AnimatorState> UnitStates() {
    return {
        {"Idle", {"idle0", "idle1"}, 4.0f, Engine::ClipMode::Loop, ""},
        {"Attack", {"attack0", "attack1", "attack2"}, 4.0f, Engine::ClipMode::Once, "Idle"},
        {"Die", {"die0", "die1"}, 4.0f, Engine::ClipMode::Hold, ""},
        {"Animation", {"flash0"}, 4.0f, Engine::ClipMode::Once, ""},
    };
}

std::string Frame(const Engine::AnimatorPlayback& playback) {
    const Engine::InternedString frame = playback.CurrentFrame();
    return frame.IsEmpty() ? "-" : frame.Text();
}

// Steps 0.25 s at a time and records state:frame after each step.
std::vector<std::string> Steps(Engine::AnimatorPlayback& playback, int steps) {
    std::vector<std::string> seen;
    for (int i = 0; i < steps; ++i) {
        playback.Advance(0.25f);
        seen.push_back(playback.CurrentState() + ":" + Frame(playback));
    }
    return seen;
}

TEST(AnimatorPlayback, FollowsLoopOnceHoldAndThenGoTo) {
    struct Case {
        std::string State;
        std::string FirstFrame;
        std::vector<std::string> Steps;
    };
    const Case cases[] = {
        {"Idle", "idle0", {"Idle:idle1", "Idle:idle0", "Idle:idle1"}},
        {"Attack", "attack0", {"Attack:attack1", "Attack:attack2", "Idle:idle0", "Idle:idle1"}},
        {"Die", "die0", {"Die:die1", "Die:die1", "Die:die1"}},
        {"Animation", "flash0", {"Animation:-", "Animation:-"}},
    };
    for (const Case& c : cases) {
        Engine::AnimatorPlayback playback(UnitStates());
        ASSERT_TRUE(playback.Play(c.State));
        EXPECT_EQ(Frame(playback), c.FirstFrame) << c.State;
        EXPECT_EQ(Steps(playback, static_cast<int>(c.Steps.size())), c.Steps) << c.State;
    }
}

TEST(AnimatorPlayback, PlayRestartsAndStartsAtANormalizedTime) {
    Engine::AnimatorPlayback playback(UnitStates());
    playback.Play("Die");
    Steps(playback, 3);
    EXPECT_TRUE(playback.Finished());
    playback.Play("Die");  // the same state again starts over
    EXPECT_FALSE(playback.Finished());
    EXPECT_EQ(Frame(playback), "die0");

    playback.Play("Attack", 2.0f / 3.0f);
    EXPECT_EQ(Frame(playback), "attack2");
    EXPECT_EQ(Steps(playback, 1), std::vector<std::string>{"Idle:idle0"});

    // Leftover time carries across the transition.
    playback.Play("Attack");
    playback.Advance(1.0f);
    EXPECT_EQ(playback.CurrentState(), "Idle");
    EXPECT_EQ(Frame(playback), "idle1");
    EXPECT_FLOAT_EQ(playback.StateTime(), 0.25f);
}

// Playing the state played last takes a shortcut past the table: after any mix of plays,
// transitions and refused names, each play shows what it shows on a fresh playback.
TEST(AnimatorPlayback, EachPlayMatchesAFreshPlaybackOfThatState) {
    struct Play {
        std::string State;
        float NormalizedTime;
    };
    const Play plays[] = {{"Attack", 0.0f},    {"Attack", 0.5f}, {"Idle", 0.0f}, {"Attack", 0.0f},
                          {"Run", 0.0f},       {"Attack", 0.4f}, {"Die", 0.0f},  {"Die", 0.0f},
                          {"Animation", 0.0f}, {"Attack", 0.0f}, {"Idle", 0.75f}};
    Engine::Log::Capture log;
    Engine::AnimatorPlayback playback(UnitStates());
    std::string playing;
    for (const Play& play : plays) {
        Steps(playback, 3);  // an Attack has gone on to Idle by now
        const bool started = playback.Play(play.State, play.NormalizedTime);
        if (!started) {
            EXPECT_EQ(playback.CurrentState(), playing) << play.State;
            continue;
        }
        playing = play.State;
        Engine::AnimatorPlayback fresh(UnitStates());
        fresh.Play(play.State, play.NormalizedTime);
        EXPECT_EQ(Frame(playback), Frame(fresh)) << play.State << " at " << play.NormalizedTime;
        EXPECT_EQ(Steps(playback, 5), Steps(fresh, 5)) << play.State << " at " << play.NormalizedTime;
        playing = playback.CurrentState();
    }
}

// Advancing below SameFrameUntil must change nothing but the clock (a sleeping animator skips
// those advances); and the bound must not be so timid that nothing ever sleeps. The steps
// include ones that land just short of the biased frame boundaries, through wraps, transitions
// and replays.
TEST(AnimatorPlayback, NothingButTheClockMovesBelowSameFrameUntil) {
    using Engine::ClipMode;
    struct Case {
        float Rate;
        ClipMode Mode;
        float Step;
    };
    const Case cases[] = {
        {3.0f, ClipMode::Loop, 1.0f / 60.0f},  {4.0f, ClipMode::Loop, 0.25f},
        {4.0f, ClipMode::Loop, 0.2499f},       {14.0f, ClipMode::Once, 1.0f / 60.0f},
        {24.0f, ClipMode::Once, 1.0f / 60.0f}, {8.0f, ClipMode::Hold, 1.0f / 60.0f},
        {7.3f, ClipMode::Loop, 0.013f},        {60.0f, ClipMode::Loop, 1.0f / 60.0f},
        {10.0f, ClipMode::Hold, 0.1f},         {4.0f, ClipMode::Once, 0.0833333f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rate " << c.Rate << " mode " << static_cast<int>(c.Mode) << " step "
                                        << c.Step);
        // A clip that plays once goes on to a loop, so transitions are crossed too.
        const std::string next = c.Mode == ClipMode::Once ? "B" : "";
        Engine::AnimatorPlayback playback(
            {{"A", {"a0", "a1", "a2"}, c.Rate, c.Mode, next}, {"B", {"b0", "b1"}, c.Rate, ClipMode::Loop, ""}});
        playback.Play("A");
        int held = 0;
        for (int i = 0; i < 600; ++i) {
            // Replayed now and then, from its start and from further in.
            if (i % 97 == 96) playback.Play("A", i % 2 == 0 ? 0.0f : 0.4f);
            const std::optional<float> until = playback.SameFrameUntil();
            const float time = playback.StateTime();
            const std::string state = playback.CurrentState();
            const Engine::InternedString frame = playback.CurrentFrame();
            const bool finished = playback.Finished();
            playback.Advance(c.Step);
            if (!until || !(time + c.Step < *until)) continue;
            ++held;
            ASSERT_EQ(playback.StateTime(), time + c.Step) << "step " << i;
            ASSERT_EQ(playback.CurrentState(), state) << "step " << i;
            ASSERT_EQ(playback.CurrentFrame().Text(), frame.Text()) << "step " << i;
            ASSERT_EQ(playback.Finished(), finished) << "step " << i;
        }
        // A step of a whole frame or more changes the frame every time: nothing to hold for.
        if (c.Step * c.Rate < 0.9f) {
            EXPECT_GT(held, 0);
        }
    }
}

TEST(AnimatorPlayback, AFinishedClipPastItsFramesNeverChangesAgain) {
    Engine::AnimatorPlayback playback(UnitStates());
    for (const char* state : {"Animation", "Die"}) {
        playback.Play(state);
        playback.Advance(5.0f);
        ASSERT_TRUE(playback.Finished());
        EXPECT_EQ(playback.SameFrameUntil(), std::numeric_limits<float>::infinity()) << state;
    }
    Engine::AnimatorPlayback nothing(UnitStates());
    EXPECT_EQ(nothing.SameFrameUntil(), std::nullopt);  // nothing plays yet
}

TEST(AnimatorPlayback, UnknownStateLogsAndKeepsPlaying) {
    Engine::AnimatorPlayback playback(UnitStates());
    playback.Play("Idle");
    Engine::Log::Capture log;
    EXPECT_FALSE(playback.Play("Run"));
    EXPECT_TRUE(log.Contains("\"Run\"", Engine::LogLevel::Warning));
    EXPECT_EQ(playback.CurrentState(), "Idle");
}

TEST(AnimatorPlayback, RejectsBrokenStateTables) {
    using States = std::vector<Engine::AnimatorState>;
    const States broken[] = {
        {{"", {"a"}, 4.0f, Engine::ClipMode::Loop, ""}},
        {{"A", {"a"}, 0.0f, Engine::ClipMode::Loop, ""}},
        {{"A", {"a"}, 4.0f, Engine::ClipMode::Loop, ""}, {"A", {"b"}, 4.0f, Engine::ClipMode::Loop, ""}},
        {{"A", {"a"}, 4.0f, Engine::ClipMode::Once, "B"}},
    };
    for (const States& states : broken) EXPECT_THROW(Engine::AnimatorPlayback{states}, Engine::Exception);
    // A cycle of empty clips ends instead of spinning.
    Engine::AnimatorPlayback cycle(
        {{"A", {}, 4.0f, Engine::ClipMode::Once, "B"}, {"B", {}, 4.0f, Engine::ClipMode::Once, "A"}});
    cycle.Play("A");
    cycle.Advance(0.25f);
    EXPECT_TRUE(cycle.CurrentFrame().IsEmpty());
}

}  // namespace
