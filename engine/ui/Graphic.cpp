/*
 * Maps world rectangles to renderer rectangles and mixes the final colour for UI graphics. Drawing
 * code passes its RectTransform's world rectangle through ToRenderer and the context's Alpha
 * through DrawColor.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

Rect UIDrawContext::ToRenderer(const Rect& world) const {
    Vector2 a;
    Vector2 b;
    if (WorldSpace) {
        a = Render.WorldToRenderer({world.X, world.Y, 0.0f});
        b = Render.WorldToRenderer({world.X + world.Width, world.Y + world.Height, 0.0f});
    } else {
        a = Render.ScreenToRenderer(world.Min());
        b = Render.ScreenToRenderer(world.Max());
    }
    // The y axis flips on the way, so corners are sorted again: (10, 580) and (110, 530) give X
    // 10, Y 530, 100 wide, 50 high. Negative sizes come out positive.
    return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y)};
}

float UIDrawContext::PixelsPerUnit() const { return WorldSpace ? Render.PixelsPerUnit() : 1.0f; }

void Graphic::DescribeFields(FieldTable<Graphic> fields) {
    fields.Add("Color", &Graphic::_color).Add("RaycastTarget", &Graphic::_raycastTarget);
}

Engine::Color Graphic::DrawColor(float groupAlpha) const {
    Engine::Color color = _color * _tint;
    color.A *= groupAlpha;
    return color;
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

}  // namespace Engine::UI
