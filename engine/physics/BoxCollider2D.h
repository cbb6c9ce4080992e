#pragma once

#include <string_view>

#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"

namespace Engine {

// A box area on an object (no physics: the game only asks what lies inside it).
class BoxCollider2D : public Component {
public:
    static constexpr std::string_view SerializedName = "Engine.BoxCollider2D";

    // In the object's local space.
    Vector2 Offset;
    Vector2 Size = Vector2::One();
    // World depth the box spans around the object's z (0: only that z).
    float Depth = 0.0f;

    static void DescribeFields(FieldTable<BoxCollider2D> fields);

    // The axis-aligned box around the transformed rectangle; valid whether or not the object
    // is active.
    Bounds WorldBounds() const;
};

}  // namespace Engine
