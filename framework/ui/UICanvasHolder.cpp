/*
 * Ties the names of the stage's parts to object references and hands each part out as a plain C++
 * reference. The getters all go through Part, which resolves the reference anew on each call, so a
 * part that is not set shows up as an exception in the getter that asks for it.
 */
#include "framework/ui/UICanvasHolder.h"

#include <string>

#include "engine/core/Exception.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"

namespace Orvelt::UISystem {

void UICanvasHolder::DescribeFields(Engine::FieldTable<UICanvasHolder> fields) {
    fields.Add("Root", &UICanvasHolder::_root)
        .Add("LayerScreen", &UICanvasHolder::_layerScreen)
        .Add("LayerDialogue", &UICanvasHolder::_layerDialogue)
        .Add("LayerTooltip", &UICanvasHolder::_layerTooltip)
        .Add("Stash", &UICanvasHolder::_stash)
        .Add("ClickPanel", &UICanvasHolder::_clickPanel)
        .Add("BackgroundFader", &UICanvasHolder::_backgroundFader);
}

// Keeps no pointer between calls, so callers never have to test for null. With an unset _stash on
// an object named "Stage", Stash() throws "The UICanvasHolder on 'Stage' has no Stash."
template <class T>
T& UICanvasHolder::Part(const Engine::ObjectRef<T>& part, std::string_view name) const {
    if (T* found = part.TryGet()) return *found;
    throw Engine::Exception("The UICanvasHolder on '" + GetGameObject().Name() + "' has no " + std::string(name) + ".");
}

UICanvas& UICanvasHolder::Root() const { return Part(_root, "Root"); }
UICanvas& UICanvasHolder::LayerScreen() const { return Part(_layerScreen, "LayerScreen"); }
UICanvas& UICanvasHolder::LayerDialogue() const { return Part(_layerDialogue, "LayerDialogue"); }
UICanvas& UICanvasHolder::LayerTooltip() const { return Part(_layerTooltip, "LayerTooltip"); }
UICanvas& UICanvasHolder::Stash() const { return Part(_stash, "Stash"); }
UIClickPanel& UICanvasHolder::ClickPanel() const { return Part(_clickPanel, "ClickPanel"); }
UIBackgroundFader& UICanvasHolder::BackgroundFader() const { return Part(_backgroundFader, "BackgroundFader"); }

}  // namespace Orvelt::UISystem
