/*
 * Feeds SDL mouse and finger events to a real window and checks which UI buttons are clicked and
 * how they look while held. Push turns a step in logical coordinates into an SDL event and queues
 * it; Frame pumps the queue into Input and then steps the Runtime, so nothing happens to a button
 * before Frame is called. The buttons append their names to the shared string `clicks`, so a test
 * reads both the number and the order of clicks from it. SetUp needs the renderer in place before
 * it looks for the window and builds the canvas.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/SdlRenderer.h"
#include "engine/platform/WindowEvents.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace {

// One gesture step as the player makes it, in logical screen space (origin bottom-left, y up).
struct Touch {
    enum class Kind { Down, Move, Up } Type;
    int Finger;  // -1: the mouse
    float X, Y;
};

// Two buttons, "A" and "B", on a 90 x 160 logical screen shown in a 90 x 320 window (bars of
// 80 px above and below), and steps turned into the SDL events a player's mouse or fingers
// make, pumped one frame each. CTest runs with SDL's dummy video driver, which still opens
// (invisible) windows; a test skips when none opens.
class WindowPointer : public ::testing::Test {
protected:
    // The buttons are 30 x 30 with their lower left corners at (10, 10) and (50, 10), so the
    // middles are 10 + 15 = 25 and 50 + 15 = 65. Change these together with SetUp and MakeButton.
    static constexpr float A[2] = {25, 25};  // the middles of the buttons
    static constexpr float B[2] = {65, 25};
    // Above both buttons, which end at y = 40, and in the gap between them, x from 40 to 50.
    static constexpr float Nowhere[2] = {45, 120};

    void SetUp() override {
        Engine::WindowOptions options;
        options.WindowWidth = 90;
        options.WindowHeight = 320;
        // The frames are stepped as fast as the test can go and should not wait for a display.
        options.VSync = false;
        options.Renderer.Width = 90;
        options.Renderer.Height = 160;
        try {
            Runtime.Service<Engine::RenderSystem>().SetRenderer(Engine::CreateWindowRenderer(options));
        } catch (const Engine::Exception& error) {
            // Skipping in SetUp returns from it at once and keeps the test body from running, so
            // the null button pointers are not used.
            GTEST_SKIP() << "no window available: " << error.what();
        }
        // The renderer's window is the only one open; its id depends on the windows made before.
        for (Uint32 id = 1; id < 10000; ++id) {
            // SDL_GetWindowFromID gives null for an id that no window has. `window` stays 0 if
            // nothing is found.
            if (SDL_GetWindowFromID(id) != nullptr) window = id;
        }
        Engine::GameObject& canvas = Runtime.Service<Engine::Scene>().CreateObject("Canvas");
        canvas.AddComponent<Engine::UI::RectTransform>();
        // The reference resolution equals the logical screen, so one canvas unit is one logical
        // pixel and Touch positions can be compared with the rectangles directly.
        canvas.AddComponent<Engine::UI::Canvas>().ReferenceResolution = {90, 160};
        a = &MakeButton(canvas, "A", 10);
        b = &MakeButton(canvas, "B", 50);
        Frame();  // whatever the window queued at opening
    }

    // Anchors and pivot are all at the lower left, so the anchored position is the button's lower
    // left corner measured from that of the canvas.
    Engine::UI::Button& MakeButton(Engine::GameObject& canvas, const std::string& name, float left) {
        Engine::GameObject& object = canvas.CreateChild(name);
        auto& rect = object.AddComponent<Engine::UI::RectTransform>();
        rect.SetAnchors({0, 0}, {0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({30, 30});
        rect.SetAnchoredPosition({left, 10});
        // The image carries the tint that the held-button test reads.
        object.AddComponent<Engine::UI::Image>();
        auto& button = object.AddComponent<Engine::UI::Button>();
        // The name is captured by value because the caller's string is a temporary that is gone
        // when the click comes.
        button.OnClick().Add([this, name] { clicks += name; });
        return button;
    }

    // Window y runs downwards and starts 80 px above the logical screen, so the middle of A, y =
    // 25, becomes 80 + (160 - 25) = 215. The width is the same in both, so x needs no change.
    void Push(const Touch& touch) {
        // Window pixels under the logical point.
        const float windowX = touch.X;
        const float windowY = 80.0f + (160.0f - touch.Y);
        SDL_Event event{};
        if (touch.Finger < 0) {
            event.type = touch.Type == Touch::Kind::Down ? SDL_MOUSEBUTTONDOWN
                         : touch.Type == Touch::Kind::Up ? SDL_MOUSEBUTTONUP
                                                         : SDL_MOUSEMOTION;
            if (touch.Type == Touch::Kind::Move) {
                event.motion.windowID = window;
                // Motion is sent with the left button held, which fits the gestures here: each
                // Move comes after a Down.
                event.motion.state = SDL_BUTTON_LMASK;
                event.motion.x = static_cast<Sint32>(windowX);
                event.motion.y = static_cast<Sint32>(windowY);
            } else {
                event.button.windowID = window;
                event.button.button = SDL_BUTTON_LEFT;
                event.button.x = static_cast<Sint32>(windowX);
                event.button.y = static_cast<Sint32>(windowY);
            }
        } else {
            event.type = touch.Type == Touch::Kind::Down ? SDL_FINGERDOWN
                         : touch.Type == Touch::Kind::Up ? SDL_FINGERUP
                                                         : SDL_FINGERMOTION;
            event.tfinger.windowID = window;
            event.tfinger.touchId = 1;
            event.tfinger.fingerId = touch.Finger;
            // SDL gives finger positions as fractions of the window, not pixels: the middle of A
            // is 25 / 90 across and 215 / 320 down.
            event.tfinger.x = windowX / 90.0f;
            event.tfinger.y = windowY / 320.0f;
        }
        // SDL copies the event into its queue, so the local variable may go out of scope.
        SDL_PushEvent(&event);
    }

    // Pumping comes first, so that the step which follows sees the input of this frame and not of
    // the one before.
    void Frame() {
        Engine::RenderSystem& render = Runtime.Service<Engine::RenderSystem>();
        Engine::PumpWindowEvents(Runtime.Service<Engine::Input>(), render.ScreenWidth(), render.ScreenHeight());
        Runtime.Step(1.0f / 60.0f);
    }

    Engine::Runtime Runtime;
    // Set in SetUp and only borrowed: the buttons are components of objects in the Runtime's
    // scene.
    Engine::UI::Button* a = nullptr;
    Engine::UI::Button* b = nullptr;
    std::string clicks;

    Uint32 window = 0;
};

// These take a reference to an array of exactly two floats, so a pointer or an array of another
// length does not compile.
Touch Down(int finger, const float (&at)[2]) { return {Touch::Kind::Down, finger, at[0], at[1]}; }
Touch Move(int finger, const float (&at)[2]) { return {Touch::Kind::Move, finger, at[0], at[1]}; }
Touch Up(int finger, const float (&at)[2]) { return {Touch::Kind::Up, finger, at[0], at[1]}; }
constexpr int Mouse = -1;

TEST_F(WindowPointer, AClickIsAPressAndAReleaseOnTheSameButton) {
    struct Case {
        const char* Name;
        std::vector<Touch> Steps;
        const char* Clicked;
    };
    // Clicked lists names in order of release: with two fingers, B is let go first and the result
    // is "BA". When finger 0 slides from A to B, only finger 1, which pressed B, clicks it, so one
    // "B" is expected and not two. Each gesture lifts every pointer it puts down, so the next case
    // starts with nothing held.
    const Case cases[] = {
        {"press and release on a button", {Down(Mouse, A), Up(Mouse, A)}, "A"},
        {"release elsewhere", {Down(Mouse, A), Up(Mouse, Nowhere)}, ""},
        {"release on another button", {Down(Mouse, A), Move(Mouse, B), Up(Mouse, B)}, ""},
        {"press elsewhere, release on a button", {Down(Mouse, Nowhere), Move(Mouse, A), Up(Mouse, A)}, ""},
        {"dragged off and back", {Down(Mouse, A), Move(Mouse, Nowhere), Move(Mouse, A), Up(Mouse, A)}, "A"},
        {"a tap", {Down(0, B), Up(0, B)}, "B"},
        {"a swipe that ends on a button", {Down(0, Nowhere), Move(0, B), Up(0, B)}, ""},
        {"a swipe off a button", {Down(0, B), Move(0, Nowhere), Up(0, Nowhere)}, ""},
        {"a finger dragged off and back", {Down(0, B), Move(0, Nowhere), Move(0, B), Up(0, B)}, "B"},
        {"two fingers on two buttons", {Down(0, A), Down(1, B), Up(1, B), Up(0, A)}, "BA"},
        {"a finger released on the other's button", {Down(0, A), Down(1, B), Move(0, B), Up(0, B), Up(1, B)}, "B"},
        {"the mouse and a finger at once", {Down(Mouse, A), Down(3, B), Up(Mouse, A), Up(3, B)}, "AB"},
    };
    for (const Case& c : cases) {
        clicks.clear();
        for (const Touch& step : c.Steps) {
            Push(step);
            Frame();
        }
        EXPECT_EQ(clicks, c.Clicked) << c.Name;
    }
    // Every step of a gesture within one frame, as a quick tap gives.
    clicks.clear();
    // Five events reach one frame. The mouse pair clicks A; the finger goes down on A but up on B
    // and clicks neither. Keeping just the last state of the frame would lose the mouse click.
    for (const Touch& step : {Down(Mouse, A), Up(Mouse, A), Down(0, A), Move(0, B), Up(0, B)}) Push(step);
    Frame();
    EXPECT_EQ(clicks, "A");
}

// A touch screen also makes mouse events of each tap (marked as coming from touch): the tap
// clicks once.
TEST_F(WindowPointer, TheMouseEventsSdlMakesOfATapAreNotASecondClick) {
    const auto synthetic = [&](Uint32 type) {
        SDL_Event event{};
        event.type = type;
        event.button.windowID = window;
        // This id is how SDL marks a mouse event made from a touch, and it is the one thing that
        // sets this event apart from a real click.
        event.button.which = SDL_TOUCH_MOUSEID;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.x = 25;  // over A
        // The same point as Push works out for A: 80 + (160 - 25).
        event.button.y = 215;
        SDL_PushEvent(&event);
    };
    // Each made-up mouse event follows its finger event, and the four share a frame. Counting both
    // sources would give "AA".
    Push(Down(0, A));
    synthetic(SDL_MOUSEBUTTONDOWN);
    Push(Up(0, A));
    synthetic(SDL_MOUSEBUTTONUP);
    Frame();
    EXPECT_EQ(clicks, "A");
}

TEST_F(WindowPointer, AHeldButtonLooksPressedWhileThePointerIsOverIt) {
    const Engine::UI::Image& image = *a->GetComponent<Engine::UI::Image>();
    // If the two colours were equal, the tint checks below would pass without showing anything.
    ASSERT_NE(a->PressedColor(), a->NormalColor());
    // The same steps for the mouse and for a finger with id 2. The first pass ends released, so
    // the second starts from the normal look.
    for (const int pointer : {Mouse, 2}) {
        Push(Down(pointer, A));
        Frame();
        EXPECT_EQ(image.Tint(), a->PressedColor()) << pointer;
        EXPECT_EQ(b->GetComponent<Engine::UI::Image>()->Tint(), b->NormalColor()) << pointer;
        Push(Move(pointer, Nowhere));
        Frame();
        EXPECT_EQ(image.Tint(), a->NormalColor()) << "dragged off " << pointer;
        Push(Move(pointer, A));
        Frame();
        EXPECT_EQ(image.Tint(), a->PressedColor()) << "back over it " << pointer;
        Push(Up(pointer, A));
        Frame();
        EXPECT_EQ(image.Tint(), a->NormalColor()) << "released " << pointer;
    }
    // A button that is not interactable keeps its disabled look under a press.
    a->SetInteractable(false);
    Push(Down(Mouse, A));
    Frame();
    EXPECT_EQ(image.Tint(), a->DisabledColor());
    Push(Up(Mouse, A));
    Frame();
    // Both passes press on A, leave it, come back and release there, which still counts as one
    // click each.
    EXPECT_EQ(clicks, "AA") << "one click each for the mouse and the finger, none while not interactable";
}

}  // namespace
