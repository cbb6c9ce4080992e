#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "engine/ui/Geometry.h"

namespace Engine::UI {

// One UI element as hit testing sees it: its screen rectangle and whether it takes pointer
// rays. Children are in sibling order and draw over their parent and earlier siblings.
struct HitNode {
    std::size_t Id = 0;  // the caller's name for the element
    Rect Bounds;
    bool RaycastTarget = false;
    // False when a canvas group on the way down stops pointer rays: nothing in this subtree
    // can be hit, so clicks fall through to what lies below.
    bool BlocksRaycasts = true;
    std::vector<HitNode> Children;
};

// The elements of one canvas (or of a nested canvas that sorts itself).
struct HitLayer {
    int SortOrder = 0;
    HitNode Root;
};

// The topmost raycast target under `point`, by drawing order: layers by ascending SortOrder
// (equal orders in the order given), within a layer parents before children and earlier
// siblings before later ones. The last drawn element that contains the point wins.
std::optional<std::size_t> FindTopmostHit(const std::vector<HitLayer>& layers, Vector2 point);

}  // namespace Engine::UI
