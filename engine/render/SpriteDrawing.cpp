/*
 * Turns a sprite placed in the world into one renderer quad: the camera maps the centre, scale and
 * pixels per unit give the size, and the look is carried over. The transform form only supplies
 * position, rotation and scale to the other.
 */
#include "engine/render/SpriteDrawing.h"

#include "engine/scene/Transform.h"

namespace Engine {

void DrawSpriteAt(RenderContext& context, Vector3 worldCenter, float worldRotation, Vector2 worldScale,
                  const SpritePlacement& sprite) {
    const Vector2 center = context.WorldToRenderer(worldCenter);
    const float pixels = context.PixelsPerUnit();
    QuadCommand quad;
    quad.Texture = sprite.Texture;
    quad.CenterX = center.X;
    quad.CenterY = center.Y;
    // A sprite 2 units wide at scale 1.5 and 100 pixels per unit becomes 300 pixels. A negative
    // scale passes through as a negative size.
    quad.Width = sprite.LocalSize.X * worldScale.X * pixels;
    quad.Height = sprite.LocalSize.Y * worldScale.Y * pixels;
    // The world turns counter-clockwise with y up; the renderer clockwise with y down.
    quad.RotationDegrees = -worldRotation;
    quad.FlipX = sprite.FlipX;
    quad.Tint = sprite.Tint;
    quad.Blend = sprite.SpriteMaterial.Blend();
    quad.Flash = sprite.SpriteMaterial.Flash();
    quad.SortingOrder = sprite.SortingOrder;
    context.Renderer().DrawQuad(quad);
}

void DrawSprite(RenderContext& context, const Transform& transform, const SpritePlacement& sprite) {
    const Vector3 scale = transform.LossyScale();
    DrawSpriteAt(context, transform.Position(), transform.Rotation(), {scale.X, scale.Y}, sprite);
}

}  // namespace Engine
