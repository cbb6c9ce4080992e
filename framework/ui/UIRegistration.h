#pragma once

namespace Orvelt::UISystem {

// Registers the UI framework's component types, so templates can name them: the stage's
// (canvas holder, layers, fader, click panel: "Orvelt.UISystem.UICanvasHolder", ...) and the
// animation provider ("Orvelt.UISystem.TweenAnimationsProvider"). Repeats do nothing.
void RegisterComponentTypes();

}  // namespace Orvelt::UISystem
