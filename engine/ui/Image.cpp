/*
 * Draws a sprite as one textured quad: the fill cuts the world rectangle and the matching sprite
 * part, then the context converts the result to renderer space.
 */
#include "engine/ui/Image.h"

#include "engine/scene/FieldCodecs.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void Image::DescribeFields(FieldTable<Image> fields) {
    Graphic::DescribeFields(fields);
    fields.Add("Sprite", &Image::_sprite).Add("FillMethod", &Image::_fillMethod).Add("FillAmount", &Image::_fillAmount);
}

void Image::DrawGraphic(const UIDrawContext& context) {
    RectTransform* rect = GetRectTransform();
    if (rect == nullptr || _sprite.empty()) return;
    const TextureHandle texture = context.Render.Texture(_sprite);
    if (!texture.Valid()) return;
    const FilledArea area = ComputeFilledArea(rect->WorldRect(), _fillMethod, _fillAmount);
    // Must come before ToRenderer, whose absolute sizes would make a negative layout size visible.
    // A horizontal or vertical fill of 0 also ends here.
    if (area.Destination.Width <= 0.0f || area.Destination.Height <= 0.0f) return;
    const UI::Rect target = context.ToRenderer(area.Destination);
    QuadCommand quad;
    quad.Texture = texture;
    quad.CenterX = target.X + target.Width * 0.5f;
    quad.CenterY = target.Y + target.Height * 0.5f;
    quad.Width = target.Width;
    quad.Height = target.Height;
    // A vertical fill of 0.25 gives SourceY 0.75 and SourceHeight 0.25, the sprite's bottom
    // quarter.
    quad.SourceX = area.SourceX;
    quad.SourceY = area.SourceY;
    quad.SourceWidth = area.SourceWidth;
    quad.SourceHeight = area.SourceHeight;
    quad.Tint = DrawColor(context.Alpha);
    quad.SortingOrder = context.SortingOrder;
    context.Render.Renderer().DrawQuad(quad);
}

}  // namespace Engine::UI
