/*
 * Registers the collider's fields and derives its world box from the object's transform on each
 * call, with nothing cached.
 */
#include "engine/physics/BoxCollider2D.h"

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Transform.h"

namespace Engine {

void BoxCollider2D::DescribeFields(FieldTable<BoxCollider2D> fields) {
    fields.Add("Offset", &BoxCollider2D::Offset).Add("Size", &BoxCollider2D::Size).Add("Depth", &BoxCollider2D::Depth);
}

Bounds BoxCollider2D::WorldBounds() const {
    const Transform& transform = GetTransform();
    const Vector2 half = Size * 0.5f;
    // All four corners are needed, as a rotation can make any of them the outermost: a 1 by 1 box
    // turned 45 degrees gets extents of about 0.71.
    Bounds bounds = Bounds::Enclosing({
        transform.TransformPoint({Offset.X - half.X, Offset.Y - half.Y, 0.0f}),
        transform.TransformPoint({Offset.X + half.X, Offset.Y - half.Y, 0.0f}),
        transform.TransformPoint({Offset.X - half.X, Offset.Y + half.Y, 0.0f}),
        transform.TransformPoint({Offset.X + half.X, Offset.Y + half.Y, 0.0f}),
    });
    // Replaces the z extent found from the corners; the centre keeps its z.
    bounds.Extents.Z = Depth * 0.5f;
    return bounds;
}

}  // namespace Engine
