#pragma once

#include <vector>

#include "engine/ui/Geometry.h"

namespace Engine::UI {

// Spacing of a vertical list, in the list's units.
struct VerticalStackSettings {
    float PaddingLeft = 0.0f;
    float PaddingRight = 0.0f;
    float PaddingTop = 0.0f;
    float PaddingBottom = 0.0f;
    float Spacing = 0.0f;
    // True: every row is as wide as the list inside its padding; false: rows keep their width.
    bool ControlChildWidth = true;
};

// The rectangles of rows of `rowSizes`, stacked from the top of `content` downwards in order,
// each at the left padding. Rows keep their heights; the stack may run past the bottom.
std::vector<Rect> StackVertically(const Rect& content, const VerticalStackSettings& settings,
                                  const std::vector<Vector2>& rowSizes);
// The same, written into `rows` (cleared first), so a caller that keeps the list reuses its room.
void StackVertically(const Rect& content, const VerticalStackSettings& settings, const std::vector<Vector2>& rowSizes,
                     std::vector<Rect>& rows);

// The height that holds every row of `rowSizes` with the padding and spacing.
float StackHeight(const VerticalStackSettings& settings, const std::vector<Vector2>& rowSizes);

}  // namespace Engine::UI
