#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "framework/ui/UIBackgroundFader.h"
#include "framework/ui/UICanvas.h"
#include "framework/ui/UIClickPanel.h"

namespace Orvelt::UISystem {

// The fixed stage of the UI, set up in the application entry's template: the layers that
// screens, dialogues and tooltips are mounted on (drawn in that order), the stash where the
// UI pool parks idle layouts, the background click panel and the fader behind dialogues
// (a child of the dialogue layer, placed before the dialogues). Code only reads it.
// Each getter throws Engine::Exception naming the holder and the part when it is not set.
class UICanvasHolder final : public Engine::Component {
public:
    static constexpr std::string_view SerializedName = "Orvelt.UISystem.UICanvasHolder";
    static void DescribeFields(Engine::FieldTable<UICanvasHolder> fields);

    UICanvas& Root() const;
    UICanvas& LayerScreen() const;
    UICanvas& LayerDialogue() const;
    UICanvas& LayerTooltip() const;
    UICanvas& Stash() const;
    UIClickPanel& ClickPanel() const;
    UIBackgroundFader& BackgroundFader() const;

private:
    template <class T>
    T& Part(const Engine::ObjectRef<T>& part, std::string_view name) const;

    Engine::ObjectRef<UICanvas> _root;
    Engine::ObjectRef<UICanvas> _layerScreen;
    Engine::ObjectRef<UICanvas> _layerDialogue;
    Engine::ObjectRef<UICanvas> _layerTooltip;
    Engine::ObjectRef<UICanvas> _stash;
    Engine::ObjectRef<UIClickPanel> _clickPanel;
    Engine::ObjectRef<UIBackgroundFader> _backgroundFader;
};

}  // namespace Orvelt::UISystem
