#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/ui/UIClickPanel.h"

namespace Orvelt::UISystem {

// The dimmed backdrop behind dialogues, a child of the dialogue layer. It drives one canvas
// group: its opacity is the fader's Transparency, its ray blocking BlockRayCaster. While it
// blocks, clicks on it reach its ClickPanel (background clicks); while not, they fall through.
// The getters and setters throw Engine::Exception naming the object when a part is not set.
class UIBackgroundFader final : public Engine::Component {
public:
    static constexpr std::string_view SerializedName = "Orvelt.UISystem.UIBackgroundFader";
    static void DescribeFields(Engine::FieldTable<UIBackgroundFader> fields);

    // The click panel over the fader's area.
    UIClickPanel& ClickPanel() const;

    // Opacity of the group, 0 to 1.
    float Transparency() const;
    void SetTransparency(float transparency);
    // Whether the group catches pointer rays.
    bool BlockRayCaster() const;
    void SetBlockRayCaster(bool block);

private:
    Engine::UI::CanvasGroup& Group() const;

    Engine::ObjectRef<UIClickPanel> _clickPanel;
    Engine::ObjectRef<Engine::UI::CanvasGroup> _canvasGroup;
};

}  // namespace Orvelt::UISystem
