#pragma once

namespace Engine {

class Input;

// Moves the pending window events into `input`: keys, the presses, moves and releases of the
// mouse and of each finger converted to screen space of the `logicalWidth` x `logicalHeight`
// logical screen, and the close request (also made by a quit key, see IsQuitShortcut).
void PumpWindowEvents(Input& input, int logicalWidth, int logicalHeight);

}  // namespace Engine
