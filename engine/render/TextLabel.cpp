/*
 * Registers a label as a drawable when it is enabled and, on each Draw, turns its current fields
 * and transform into one text command for the renderer.
 */
#include "engine/render/TextLabel.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Transform.h"

namespace Engine {

void TextLabel::DescribeFields(FieldTable<TextLabel> fields) {
    fields.Add("Text", &TextLabel::_text)
        .Add("FontSize", &TextLabel::_fontSize)
        .Add("Color", &TextLabel::_color)
        .Add("Alignment", &TextLabel::_alignment)
        .Add("SortingOrder", &TextLabel::_sortingOrder)
        .Add("ScreenSpace", &TextLabel::_screenSpace);
}

void TextLabel::Draw(RenderContext& context) {
    if (_text.empty()) return;
    const Vector3 position = GetTransform().Position();
    TextCommand command;
    command.Text = _text;
    const Vector2 at = _screenSpace ? context.ScreenToRenderer(position.XY()) : context.WorldToRenderer(position);
    command.X = at.X;
    command.Y = at.Y;
    // World text grows with the camera's zoom and the object's Y scale: size 0.5 at 100 pixels per
    // unit and scale 2 gives 0.5 * 100 * 2 = 100. Screen text ignores both, so scaling the object
    // leaves it unchanged.
    command.FontSize = _screenSpace ? _fontSize : _fontSize * context.PixelsPerUnit() * GetTransform().LossyScale().Y;
    command.Tint = _color;
    command.Horizontal = _alignment;
    command.Vertical = VerticalAlign::Middle;
    command.SortingOrder = _sortingOrder;
    context.Renderer().DrawText(command);
}

void TextLabel::OnEnable() { Runtime::Current().Service<RenderSystem>().AddDrawable(*this); }

}  // namespace Engine
