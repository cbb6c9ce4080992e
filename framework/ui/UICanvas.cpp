/*
 * Ties the names Canvas and CanvasGroup in the field table to the component's two references.
 */
#include "framework/ui/UICanvas.h"

#include "engine/scene/FieldCodecs.h"

namespace Orvelt::UISystem {

void UICanvas::DescribeFields(Engine::FieldTable<UICanvas> fields) {
    fields.Add("Canvas", &UICanvas::_canvas).Add("CanvasGroup", &UICanvas::_canvasGroup);
}

}  // namespace Orvelt::UISystem
