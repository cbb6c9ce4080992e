#pragma once

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Drawable.h"
#include "engine/render/Material.h"

namespace Engine {

class Transform;

// A sprite quad to place in the world: its texture, size in local units and look.
struct SpritePlacement {
    TextureHandle Texture;
    Vector2 LocalSize;
    Color Tint = Color::White();
    bool FlipX = false;
    int SortingOrder = 0;
    Material SpriteMaterial;
};

// Queues `sprite` centred on a world point, with a world rotation (degrees counter-clockwise)
// and world scale, as the camera sees it.
void DrawSpriteAt(RenderContext& context, Vector3 worldCenter, float worldRotation, Vector2 worldScale,
                  const SpritePlacement& sprite);
// The same, placed by a transform.
void DrawSprite(RenderContext& context, const Transform& transform, const SpritePlacement& sprite);

}  // namespace Engine
