/*
 * Draws a sprite by fetching its texture, filling a SpritePlacement and handing it to DrawSprite.
 * Drawing, bounds and texture preparation all take their size from LocalSize, so they agree on it.
 * That size may depend on the current runtime's renderer.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteDrawing.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Transform.h"

namespace Engine {

void SpriteRenderer::DescribeFields(FieldTable<SpriteRenderer> fields) {
    fields.Add("Sprite", &SpriteRenderer::_sprite)
        .Add("Color", &SpriteRenderer::_color)
        .Add("SortingOrder", &SpriteRenderer::_sortingOrder)
        .Add("Material", &SpriteRenderer::_material)
        .Add("FlipX", &SpriteRenderer::_flipX)
        .Add("Size", &SpriteRenderer::_size)
        .Add("PixelsPerUnit", &SpriteRenderer::_pixelsPerUnit);
}

SpriteRenderer::~SpriteRenderer() { ++_destroyedCount; }

Vector2 SpriteRenderer::LocalSize() const {
    // One non-zero component is enough to count as a set size, so (2, 0) is returned as it is. The
    // last test keeps zero, negative and NaN values out of the divisions below.
    if (_size.X != 0.0f || _size.Y != 0.0f || _sprite.IsEmpty() || !(_pixelsPerUnit > 0.0f)) return _size;
    RenderSystem& system = Runtime::Current().Service<RenderSystem>();
    if (system.Renderer() == nullptr) return {};
    // A texture of 200 by 100 pixels at 100 pixels per unit measures 2 by 1 units.
    const TextureSize pixels = system.Renderer()->GetTextureSize(system.Texture(_sprite.Text()));
    return {static_cast<float>(pixels.Width) / _pixelsPerUnit, static_cast<float>(pixels.Height) / _pixelsPerUnit};
}

Bounds SpriteRenderer::WorldBounds() const {
    const Vector2 half = LocalSize() * 0.5f;
    const Transform& transform = GetTransform();
    // All four corners are needed because rotation changes which lie outermost: a 2 by 2 sprite
    // turned 45 degrees has a box about 2.83 wide.
    return Bounds::Enclosing({
        transform.TransformPoint({-half.X, -half.Y, 0.0f}),
        transform.TransformPoint({half.X, -half.Y, 0.0f}),
        transform.TransformPoint({-half.X, half.Y, 0.0f}),
        transform.TransformPoint({half.X, half.Y, 0.0f}),
    });
}

void SpriteRenderer::Draw(RenderContext& context) {
    if (_sprite.IsEmpty()) return;
    const TextureHandle texture = context.Texture(_sprite.Text());
    if (!texture.Valid()) return;
    SpritePlacement placement;
    placement.Texture = texture;
    placement.LocalSize = LocalSize();
    placement.Tint = _color;
    placement.FlipX = _flipX;
    placement.SortingOrder = _sortingOrder;
    placement.SpriteMaterial = _material;
    DrawSprite(context, GetTransform(), placement);
}

void SpriteRenderer::NameTextures(TextureNeeds& needs) const {
    if (_sprite.IsEmpty()) return;
    const Vector2 local = LocalSize();
    const Vector3 scale = GetTransform().LossyScale();
    // The sign of the scale is kept here; PrepareTextures takes absolute values.
    needs.Add(_sprite.Text(), {local.X * scale.X, local.Y * scale.Y});
}

// Runs at each enabling; Register ignores a renderer already on the list.
void SpriteRenderer::OnEnable() { Runtime::Current().Service<RenderSystem>().AddDrawable(*this); }

}  // namespace Engine
