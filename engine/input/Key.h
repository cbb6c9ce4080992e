#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine {

// Keyboard keys by their meaning on a US layout (what the key produces, not where it sits).
// clang-format off
enum class Key : std::uint8_t {
    Unknown,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Space, Enter, Escape, Backspace, Tab,
    Left, Right, Up, Down,
    Back,  // a phone's back key
    Count,
};
// clang-format on

inline constexpr std::size_t KeyCount = static_cast<std::size_t>(Key::Count);

// The keys that end the game as the window's close button does: Escape, a phone's back key,
// and Ctrl+Q.
constexpr bool IsQuitShortcut(Key key, bool control) {
    return key == Key::Escape || key == Key::Back || (control && key == Key::Q);
}

}  // namespace Engine
