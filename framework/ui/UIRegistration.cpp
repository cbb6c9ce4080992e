/*
 * Makes the framework's component types known to the engine in one call, which has to come before
 * a template that names them is loaded. A new component type of this framework needs a line here
 * too.
 */
#include "framework/ui/UIRegistration.h"

#include "engine/scene/ComponentType.h"
#include "framework/ui/TweenAnimationsProvider.h"
#include "framework/ui/UIBackgroundFader.h"
#include "framework/ui/UICanvas.h"
#include "framework/ui/UICanvasHolder.h"
#include "framework/ui/UIClickPanel.h"

namespace Orvelt::UISystem {

void RegisterComponentTypes() {
    Engine::RegisterComponent<UICanvas>();
    Engine::RegisterComponent<UIClickPanel>();
    Engine::RegisterComponent<UIBackgroundFader>();
    Engine::RegisterComponent<UICanvasHolder>();
    Engine::RegisterComponent<TweenAnimationsProvider>();
}

}  // namespace Orvelt::UISystem
