/*
 * Checks how queued input becomes the state of a frame, and which keys quit the game. The Queue
 * calls change nothing visible by themselves; the next Runtime::Step applies them, and the getters
 * then describe that frame. Presses, releases and pointer events last for one step, while a held
 * key stays down until its release is applied. The quit shortcut is a plain function of key and
 * control state and needs no runtime.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"

namespace {

TEST(Input, KeyReleaseHoldsForExactlyTheNextFrame) {
    Engine::Runtime runtime;
    auto& input = runtime.Service<Engine::Input>();
    input.QueueKeyDown(Engine::Key::F1);
    EXPECT_FALSE(input.GetKey(Engine::Key::F1));  // not before the frame's Input phase
    runtime.Step(0.25f);
    EXPECT_TRUE(input.GetKeyDown(Engine::Key::F1));
    EXPECT_TRUE(input.GetKey(Engine::Key::F1));
    EXPECT_FALSE(input.GetKeyUp(Engine::Key::F1));
    // Nothing was queued for this step, so the press is over but the key still counts as held.
    runtime.Step(0.25f);
    EXPECT_FALSE(input.GetKeyDown(Engine::Key::F1));
    EXPECT_TRUE(input.GetKey(Engine::Key::F1));
    input.QueueKeyUp(Engine::Key::F1);
    runtime.Step(0.25f);
    EXPECT_TRUE(input.GetKeyUp(Engine::Key::F1));
    EXPECT_FALSE(input.GetKey(Engine::Key::F1));
    EXPECT_FALSE(input.GetKeyUp(Engine::Key::F2));
    // The release is gone after one more step, even though nothing new happened to the key.
    runtime.Step(0.25f);
    EXPECT_FALSE(input.GetKeyUp(Engine::Key::F1));
}

TEST(Input, TapWithinOneFrameCountsAsPressAndRelease) {
    Engine::Runtime runtime;
    auto& input = runtime.Service<Engine::Input>();
    // Press and release land in the same step. Both must be reported although the key is not held
    // at the end of it, or quick taps would be lost.
    input.QueueKeyDown(Engine::Key::K);
    input.QueueKeyUp(Engine::Key::K);
    // A release without a press before it is still reported for a real key, but ignored for
    // Unknown.
    input.QueueKeyUp(Engine::Key::L);
    input.QueueKeyUp(Engine::Key::Unknown);
    runtime.Step(0.25f);
    EXPECT_TRUE(input.GetKeyDown(Engine::Key::K));
    EXPECT_TRUE(input.GetKeyUp(Engine::Key::K));
    EXPECT_FALSE(input.GetKey(Engine::Key::K));
    EXPECT_TRUE(input.GetKeyUp(Engine::Key::L));
    EXPECT_FALSE(input.GetKeyUp(Engine::Key::Unknown));
}

TEST(Input, PointerEventsBelongToOneFrameInOrder) {
    Engine::Runtime runtime;
    auto& input = runtime.Service<Engine::Input>();
    // One tap becomes two events, a press and a release at the same point from the mouse pointer.
    // With the move queued after it, that makes three, in queue order.
    input.QueueTap(10, 20);
    input.QueuePointer({Engine::PointerPhase::Move, 7, 30, 40, 0});
    runtime.Step(0.25f);
    const auto& events = input.PointerEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].Phase, Engine::PointerPhase::Press);
    EXPECT_EQ(events[1].Phase, Engine::PointerPhase::Release);
    EXPECT_EQ(events[1].Pointer, Engine::MousePointer);
    EXPECT_EQ(events[1].X, 10.0f);
    EXPECT_EQ(events[1].Y, 20.0f);
    EXPECT_EQ(events[2].Pointer, 7);
    runtime.Step(0.25f);
    EXPECT_TRUE(input.PointerEvents().empty());
    EXPECT_FALSE(input.QuitRequested());
    // Quitting is queued like other input and is seen only after the following step.
    input.QueueQuit();
    runtime.Step(0.25f);
    EXPECT_TRUE(input.QuitRequested());
}

}  // namespace

namespace {

TEST(QuitShortcut, EscapeBackAndControlQEndTheGameOtherKeysDoNot) {
    using Engine::Key;
    struct Case {
        Key key;
        bool control;
        bool quits;
    };
    // Escape and Back quit by themselves, and Control does not stop Escape. Q needs Control, which
    // in turn gives no other key listed here the power to quit.
    for (const Case& c : {Case{Key::Escape, false, true}, Case{Key::Escape, true, true}, Case{Key::Back, false, true},
                          Case{Key::Q, true, true}, Case{Key::Q, false, false}, Case{Key::F1, true, false},
                          Case{Key::K, false, false}, Case{Key::Unknown, true, false}}) {
        EXPECT_EQ(Engine::IsQuitShortcut(c.key, c.control), c.quits)
            << static_cast<int>(c.key) << (c.control ? " with Ctrl" : "");
    }
}

}  // namespace
