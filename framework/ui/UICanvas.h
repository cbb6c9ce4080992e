#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace Orvelt::UISystem {

// One layer of the UI stage (screens, dialogues, tooltips, the stash). Of a layer only its
// transform is used; the canvas and group are set in the scene file and only read.
class UICanvas final : public Engine::Component {
public:
    static constexpr std::string_view SerializedName = "Orvelt.UISystem.UICanvas";
    static void DescribeFields(Engine::FieldTable<UICanvas> fields);

    // The layer's engine canvas and canvas group; null when not set.
    Engine::UI::Canvas* Canvas() const { return _canvas.TryGet(); }
    Engine::UI::CanvasGroup* CanvasGroup() const { return _canvasGroup.TryGet(); }

private:
    Engine::ObjectRef<Engine::UI::Canvas> _canvas;
    Engine::ObjectRef<Engine::UI::CanvasGroup> _canvasGroup;
};

}  // namespace Orvelt::UISystem
