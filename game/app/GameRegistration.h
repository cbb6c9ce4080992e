#pragma once

namespace Pellmar {

// Registers everything the game's files name (UI components, the application entry and its
// entry point, the view, unit and battle types). The host's main calls it before the first scene
// loads; tests that load the shipped scenes call it too. Repeats do nothing.
void RegisterGame();

}  // namespace Pellmar
