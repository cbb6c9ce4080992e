/*
 * Hands the four stage component types to the engine's component registry in one call, which has
 * to come before a template naming one of them is loaded.
 */
#include "framework/ui/StageRegistration.h"

#include "engine/scene/ComponentType.h"
#include "framework/ui/UIBackgroundFader.h"
#include "framework/ui/UICanvas.h"
#include "framework/ui/UICanvasHolder.h"
#include "framework/ui/UIClickPanel.h"

namespace Orvelt::UISystem {

void RegisterStageComponentTypes() {
    Engine::RegisterComponent<UICanvas>();
    Engine::RegisterComponent<UIClickPanel>();
    Engine::RegisterComponent<UIBackgroundFader>();
    Engine::RegisterComponent<UICanvasHolder>();
}

}  // namespace Orvelt::UISystem
