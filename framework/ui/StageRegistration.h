#pragma once

namespace Orvelt::UISystem {

// Registers the UI stage's component types (canvas holder, layers, fader, click panel), so
// templates can name them ("Orvelt.UISystem.UICanvasHolder", ...). Repeats do nothing.
void RegisterStageComponentTypes();

}  // namespace Orvelt::UISystem
