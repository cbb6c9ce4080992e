/*
 * Steps a headless runtime frame by frame and compares a moved object's position with points
 * worked out by hand. A move does its first work inside the call and goes on once per step, so
 * each test starts a move, steps, then reads the position and the task's state. Timed moves follow
 * the elapsed time, speed moves add a distance per frame, and the two differ when cancelled or
 * when their object is destroyed. The last tests pin which problems fault the task and which let
 * it end quietly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/helpers/movement/MoveObjectUtils.h"

namespace {

using Engine::Vector3;
using Orvelt::Utils::MoveObjectUtils;

// A quarter second has an exact binary value, so times such as 0.25 + 0.25 carry no rounding and
// positions can be compared with EXPECT_EQ.
constexpr float FrameTime = 0.25f;

// A headless scene stepped at a fixed frame time, with one object to move.
struct MoveFixture : ::testing::Test {
    Engine::Runtime runtime;
    // Members are built in this order for a reason: the runtime must exist before the current
    // scene is asked for an object, and the object before the handle takes its address.
    Engine::GameObject& object = Engine::CurrentScene().CreateObject("mover");
    MoveObjectUtils::ObjectHandle handle{&object};

    MoveFixture() { runtime.Step(FrameTime); }  // moves start inside a frame of FrameTime
    ~MoveFixture() override {
        // A test may have destroyed the object itself, in which case the reference is no longer
        // usable and the handle must be asked first. The step afterwards carries out the pending
        // destruction.
        if (handle) Engine::Destroy(object);
        runtime.Step(FrameTime);
    }
    Vector3 Position() { return object.GetTransform().Position(); }
    void Frame() { runtime.Step(FrameTime); }
};

TEST_F(MoveFixture, MoveWritesOnePointPerFrameAndTheExactEndWhenTimeIsUp) {
    auto move = MoveObjectUtils::Move(handle, {0, 0, 0}, {4, 8, 0}, 1.0f);
    // The call has already written t = 0. Four frames then bring t = 0.25, 0.5, 0.75 and the end.
    std::vector<Vector3> written{Position()};
    while (!move.IsCompleted()) {
        Frame();
        written.push_back(Position());
    }
    EXPECT_EQ(written, (std::vector<Vector3>{{0, 0, 0}, {1, 2, 0}, {2, 4, 0}, {3, 6, 0}, {4, 8, 0}}));
    EXPECT_FALSE(move.IsFaulted());
}

TEST_F(MoveFixture, NonPositiveDurationWritesTheEndInsideTheCall) {
    // NaN needs its own case because no comparison with it is true: waiting for the elapsed time
    // to reach it would go on forever.
    for (float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // Moved away before each call, or the later durations would pass on the position left by
        // the one before.
        object.GetTransform().SetPosition({9, 9, 9});
        auto move = MoveObjectUtils::Move(handle, {0, 0, 0}, {1, 2, 3}, duration);
        EXPECT_TRUE(move.IsCompleted()) << duration;
        EXPECT_EQ(Position(), (Vector3{1, 2, 3})) << duration;
    }
}

TEST_F(MoveFixture, CancelledTimedMoveStaysWhereItWasWithoutFault) {
    Engine::CancellationSource source;
    auto move = MoveObjectUtils::Move(handle, {0, 0, 0}, {4, 0, 0}, 1.0f, source.Token());
    Frame();
    source.Cancel();
    Frame();
    EXPECT_TRUE(move.IsCompleted());
    EXPECT_FALSE(move.IsFaulted());
    // Only the first of four frames was written. The frame after the cancel writes neither x = 2
    // nor the end.
    EXPECT_EQ(Position(), (Vector3{1, 0, 0}));
}

TEST_F(MoveFixture, ArcRisesThroughItsControlPoint) {
    // The control point sits above the midpoint by half the midpoint's distance from the origin:
    // (5, 0, 0) rises by 2.5, while a midpoint on the origin doesn't rise at all and the arc
    // becomes a straight line.
    EXPECT_EQ(MoveObjectUtils::BezierControlPoint({4, 0, 0}, {6, 0, 0}), (Vector3{5, 2.5f, 0}));
    EXPECT_EQ(MoveObjectUtils::BezierControlPoint({-1, 0, 0}, {1, 0, 0}), (Vector3{0, 0, 0}));

    auto move = MoveObjectUtils::MoveBezier(handle, {4, 0, 0}, {6, 0, 0}, 1.0f);
    EXPECT_EQ(Position(), (Vector3{4, 0, 0}));
    Frame();
    Frame();
    // Halfway along the arc: a quarter of start and end, half of the control point.
    EXPECT_EQ(Position(), (Vector3{5, 1.25f, 0}));
    Frame();
    Frame();
    EXPECT_TRUE(move.IsCompleted());
    EXPECT_EQ(Position(), (Vector3{6, 0, 0}));
}

TEST_F(MoveFixture, LocalFormsWriteInTheParentsSpace) {
    auto& parent = Engine::CurrentScene().CreateObject("parent");
    parent.GetTransform().SetPosition({10, 0, 0});
    object.GetTransform().SetParent(&parent.GetTransform());
    auto line = MoveObjectUtils::MoveLocal(handle, {0, 0, 0}, {4, 0, 0}, 0.5f);
    Frame();
    // One frame is half of the 0.5 s, so the local x is 2 and the world x is 10 + 2.
    EXPECT_EQ(object.GetTransform().LocalPosition(), (Vector3{2, 0, 0}));
    EXPECT_EQ(Position(), (Vector3{12, 0, 0}));
    Frame();
    EXPECT_TRUE(line.IsCompleted());
    // The local arc's control point rises from the parent's origin.
    auto arc = MoveObjectUtils::MoveBezierLocal(handle, {4, 0, 0}, {6, 0, 0}, 1.0f);
    Frame();
    Frame();
    // With world coordinates the midpoint would be at x = 15 and the arc 3.75 high here; 1.25
    // shows that the parent's offset plays no part.
    EXPECT_EQ(object.GetTransform().LocalPosition(), (Vector3{5, 1.25f, 0}));
    // Detached first, so that destroying the parent doesn't involve the mover, which the fixture's
    // destructor still has to deal with.
    object.GetTransform().SetParent(nullptr);
    Engine::Destroy(parent);
}

TEST_F(MoveFixture, SpeedMoveShowsTheOvershootForOneFrameThenLandsOnTheEnd) {
    // 2 units/s at 0.25 s: half a unit per frame, the first pass inside the call.
    auto move = MoveObjectUtils::MoveWithSpeed(handle, {0, 0, 0}, {0.75f, 0, 0}, 2.0f, {});
    EXPECT_EQ(Position(), (Vector3{0.5f, 0, 0}));
    Frame();
    // 0.5 + 0.5 passes the end at 0.75 and is written all the same. The next frame corrects it,
    // and only then is the task complete.
    EXPECT_EQ(Position(), (Vector3{1.0f, 0, 0}));
    EXPECT_FALSE(move.IsCompleted());
    Frame();
    EXPECT_TRUE(move.IsCompleted());
    EXPECT_EQ(Position(), (Vector3{0.75f, 0, 0}));
}

TEST_F(MoveFixture, CancelledSpeedMoveSnapsToItsEnd) {
    Engine::CancellationSource source;
    auto move = MoveObjectUtils::MoveWithSpeed(handle, {0, 0, 0}, {10, 0, 0}, 2.0f, source.Token());
    Frame();
    source.Cancel();
    Frame();
    EXPECT_TRUE(move.IsCompleted());
    EXPECT_FALSE(move.IsFaulted());
    // The object stood at x = 1 after two passes of 0.5; cancelling skips the rest of the way
    // instead of stopping there.
    EXPECT_EQ(Position(), (Vector3{10, 0, 0}));
}

TEST_F(MoveFixture, SpeedMoveThatCouldNeverArriveEndsOnItsEndAtOnce) {
    // In the 0.000005 case the speed is fine but the distance is too small to travel. It still
    // warns, because start and end differ; only equal points finish silently.
    struct Case {
        float speed;
        Vector3 end;
        bool warns;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // clang-format off
    const std::vector<Case> cases = {
        {0.0f, {1, 0, 0}, true},   {-1.0f, {1, 0, 0}, true},       {inf, {1, 0, 0}, true},
        {std::nanf(""), {1, 0, 0}, true}, {2.0f, {0.000005f, 0, 0}, true},
        {2.0f, {0, 0, 0}, false},  // start equals end: done at once, nothing odd
    };
    // clang-format on
    for (const auto& c : cases) {
        // A new capture for each case keeps an earlier warning from answering for a later one.
        Engine::Log::Capture capture;
        auto move = MoveObjectUtils::MoveWithSpeed(handle, {0, 0, 0}, c.end, c.speed, {});
        EXPECT_TRUE(move.IsCompleted()) << c.speed;
        EXPECT_FALSE(move.IsFaulted()) << c.speed;
        EXPECT_EQ(Position(), c.end) << c.speed;
        EXPECT_EQ(capture.Contains("can't arrive", Engine::LogLevel::Warning), c.warns) << c.speed;
    }
}

TEST_F(MoveFixture, DestroyedObjectStopsATimedMoveWithoutFault) {
    // Two seconds outlast the frames stepped here, so the move finds its object gone while time
    // remains and just ends. Once time is up, the end has to be written and the loss becomes a
    // fault, as the next test shows.
    auto move = MoveObjectUtils::Move(handle, {0, 0, 0}, {4, 0, 0}, 2.0f);
    Engine::Destroy(object);  // takes effect at the end of the next frame
    Frame();
    Frame();
    EXPECT_TRUE(move.IsCompleted());
    EXPECT_FALSE(move.IsFaulted());
}

TEST(MoveObjectUtils, WriteToAnObjectDestroyedWhenTimeRunsOutFails) {
    Engine::Runtime runtime;
    runtime.Step(FrameTime);
    auto& object = Engine::CurrentScene().CreateObject("mover");
    auto move = MoveObjectUtils::Move(MoveObjectUtils::ObjectHandle(&object), {0, 0, 0}, {4, 0, 0}, 0.5f);
    Engine::Destroy(object);
    runtime.Step(FrameTime);  // writes t = 0.5, then the object goes
    runtime.Step(FrameTime);  // time is up: the end can't be written
    ASSERT_TRUE(move.IsFaulted());
    EXPECT_THROW(move.Result(), Engine::Exception);
}

TEST(MoveObjectUtils, SpeedMoveOfADestroyedObjectFails) {
    Engine::Runtime runtime;
    runtime.Step(FrameTime);
    auto& object = Engine::CurrentScene().CreateObject("mover");
    // Ten units at speed 1 take far longer than two frames. Unlike a timed move under way, a speed
    // move faults as soon as it meets the destroyed object.
    auto move = MoveObjectUtils::MoveWithSpeed(MoveObjectUtils::ObjectHandle(&object), {0, 0, 0}, {10, 0, 0}, 1.0f, {});
    Engine::Destroy(object);
    runtime.Step(FrameTime);
    runtime.Step(FrameTime);
    ASSERT_TRUE(move.IsFaulted());
    EXPECT_EQ(Engine::DescribeException(move.Exception()), "Can't move an object that has been destroyed.");
}

TEST(MoveObjectUtils, MissingObjectFaultsEveryFormButMoveWithTokenAndMoveLocal) {
    Engine::Runtime runtime;
    runtime.Step(FrameTime);
    const MoveObjectUtils::ObjectHandle none;
    const Vector3 a{0, 0, 0}, b{1, 0, 0};
    // The forms disagree about a missing object: Move faults without a token but ends quietly with
    // one, even an empty one, while MoveBezier faults either way. Callers may rely on each of
    // these.
    struct Case {
        std::string form;
        std::function<Engine::Task<>()> start;
        bool faults;
    };
    const std::vector<Case> cases = {
        {"Move", [&] { return MoveObjectUtils::Move(none, a, b, 1.0f); }, true},
        {"Move+token", [&] { return MoveObjectUtils::Move(none, a, b, 1.0f, {}); }, false},
        {"MoveLocal", [&] { return MoveObjectUtils::MoveLocal(none, a, b, 1.0f); }, false},
        {"MoveBezier", [&] { return MoveObjectUtils::MoveBezier(none, a, b, 1.0f); }, true},
        {"MoveBezier+token", [&] { return MoveObjectUtils::MoveBezier(none, a, b, 1.0f, {}); }, true},
        {"MoveBezierLocal", [&] { return MoveObjectUtils::MoveBezierLocal(none, a, b, 1.0f); }, true},
        {"MoveWithSpeed", [&] { return MoveObjectUtils::MoveWithSpeed(none, a, b, 1.0f, {}); }, true},
    };
    for (const auto& c : cases) {
        auto move = c.start();
        // No frame is stepped after the start, so the outcome is settled inside the call and
        // arrives through the task, not as an exception thrown at the caller.
        EXPECT_TRUE(move.IsCompleted()) << c.form;
        EXPECT_EQ(move.IsFaulted(), c.faults) << c.form;
        if (c.faults) {
            EXPECT_EQ(Engine::DescribeException(move.Exception()), "Can't move a missing object.") << c.form;
        }
    }
}

}  // namespace
