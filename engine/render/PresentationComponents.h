#pragma once

namespace Engine {

// Registers the presentation components (sprites, text, camera, collider, animators, tweens,
// effects, skeletons) so template files can name them. Safe to call more than once.
void RegisterPresentationComponents();

}  // namespace Engine
