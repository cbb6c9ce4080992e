/*
 * Makes the UI component types known to the scene layer in one call, which has to come before
 * anything that creates them by name, such as loading a scene or a template.
 */
#include "engine/ui/Registration.h"

#include "engine/scene/ComponentType.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace Engine::UI {

void RegisterComponents() {
    RegisterComponent<RectTransform>();
    RegisterComponent<Canvas>();
    RegisterComponent<CanvasGroup>();
    RegisterComponent<Image>();
    RegisterComponent<Label>();
    RegisterComponent<Button>();
    RegisterComponent<Slider>();
    RegisterComponent<VerticalLayoutGroup>();
}

}  // namespace Engine::UI
