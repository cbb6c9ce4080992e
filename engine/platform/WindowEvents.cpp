/*
 * Empties SDL's event queue and translates what the game uses into keys, pointer events and quit
 * requests queued on Input. Mouse and finger positions both end up in logical pixels with y
 * pointing up, so code reading Input need not know which device was used. Touches and mouse events
 * that SDL derives from one another are dropped, and so is every event type not handled here.
 */
#include "engine/platform/WindowEvents.h"

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/Key.h"

namespace Engine {

namespace {

// The ranges are mapped by offset, so the letters, digits and function keys in Key must stay
// consecutive and in SDL's order: SDLK_c is two past SDLK_a and becomes Key::A + 2. Keys not
// listed become Unknown, which is still queued.
Key KeyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Digit0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
        case SDLK_SPACE: return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::Enter;
        case SDLK_ESCAPE: return Key::Escape;
        // Android's back button arrives as this key code.
        case SDLK_AC_BACK: return Key::Back;
        case SDLK_BACKSPACE: return Key::Backspace;
        case SDLK_TAB: return Key::Tab;
        case SDLK_LEFT: return Key::Left;
        case SDLK_RIGHT: return Key::Right;
        case SDLK_UP: return Key::Up;
        case SDLK_DOWN: return Key::Down;
        default: return Key::Unknown;
    }
}

}  // namespace

void PumpWindowEvents(Input& input, int logicalWidth, int logicalHeight) {
    // Mouse events arrive in logical pixels (the renderer maps them); y is turned upwards here.
    const auto mousePoint = [&](PointerPhase phase, Sint32 x, Sint32 y, int button) {
        // On a screen 720 high, a y of 700 from the top becomes 20 from the bottom.
        return PointerEvent{phase, MousePointer, static_cast<float>(x),
                            static_cast<float>(logicalHeight) - static_cast<float>(y), button};
    };
    // The renderer maps a finger's point to 0..1 of the logical screen, as it maps the mouse.
    const auto fingerPoint = [&](PointerPhase phase, const SDL_TouchFingerEvent& finger) {
        // On a 1280 x 720 screen the point (0.25, 0.25) becomes (320, 540). The finger's own id
        // keeps several touches apart.
        return PointerEvent{phase, finger.fingerId, finger.x * static_cast<float>(logicalWidth),
                            (1.0f - finger.y) * static_cast<float>(logicalHeight), 0};
    };
    const auto buttonOf = [](Uint8 button) {
        // Left is 0, middle 1, and any other button, side buttons included, counts as 2.
        return button == SDL_BUTTON_LEFT ? 0 : button == SDL_BUTTON_MIDDLE ? 1 : 2;
    };
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        switch (event.type) {
            case SDL_QUIT: input.QueueQuit(); break;
            case SDL_KEYDOWN: {
                // A held key sends repeats; only the first press counts, for the quit shortcut as
                // well.
                if (event.key.repeat != 0) break;
                const Key key = KeyFromSdl(event.key.keysym.sym);
                input.QueueKeyDown(key);
                // The key press is queued first, so a quit shortcut still arrives as a key too.
                if (IsQuitShortcut(key, (event.key.keysym.mod & KMOD_CTRL) != 0)) input.QueueQuit();
                break;
            }
            case SDL_KEYUP: input.QueueKeyUp(KeyFromSdl(event.key.keysym.sym)); break;
            // SDL also makes mouse events from touches and touches from the mouse: each gesture
            // is taken once, from the device it came from.
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.which == SDL_TOUCH_MOUSEID) break;
                input.QueuePointer(
                    mousePoint(event.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Press : PointerPhase::Release,
                               event.button.x, event.button.y, buttonOf(event.button.button)));
                break;
            case SDL_MOUSEMOTION:
                // A move matters only to a held press.
                if (event.motion.which == SDL_TOUCH_MOUSEID || event.motion.state == 0) break;
                // The button is 0 here whichever one is held.
                input.QueuePointer(mousePoint(PointerPhase::Move, event.motion.x, event.motion.y, 0));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
                input.QueuePointer(fingerPoint(event.type == SDL_FINGERDOWN ? PointerPhase::Press
                                               : event.type == SDL_FINGERUP ? PointerPhase::Release
                                                                            : PointerPhase::Move,
                                               event.tfinger));
                break;
            default: break;
        }
    }
}

}  // namespace Engine
