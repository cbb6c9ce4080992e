/*
 * Hands TweenAnimationsProvider to the engine's component registry, under the type's own
 * registered name.
 */
#include "framework/ui/AnimationRegistration.h"

#include "engine/scene/ComponentType.h"
#include "framework/ui/TweenAnimationsProvider.h"

namespace Orvelt::UISystem {

void RegisterAnimationComponentTypes() { Engine::RegisterComponent<TweenAnimationsProvider>(); }

}  // namespace Orvelt::UISystem
