#pragma once

namespace Orvelt::UISystem {

// Registers the UI framework's animation component types, so templates can name them
// ("Orvelt.UISystem.TweenAnimationsProvider"). Repeats do nothing.
void RegisterAnimationComponentTypes();

}  // namespace Orvelt::UISystem
