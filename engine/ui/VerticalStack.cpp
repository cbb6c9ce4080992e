/*
 * Computes where the rows of a vertical list go and how tall the list must be, from settings and
 * sizes alone. Y grows upwards, so stacking moves a running top edge down.
 */
#include "engine/ui/VerticalStack.h"

namespace Engine::UI {

std::vector<Rect> StackVertically(const Rect& content, const VerticalStackSettings& settings,
                                  const std::vector<Vector2>& rowSizes) {
    std::vector<Rect> rows;
    StackVertically(content, settings, rowSizes, rows);
    return rows;
}

void StackVertically(const Rect& content, const VerticalStackSettings& settings, const std::vector<Vector2>& rowSizes,
                     std::vector<Rect>& rows) {
    rows.clear();
    rows.reserve(rowSizes.size());
    const float fullWidth = content.Width - settings.PaddingLeft - settings.PaddingRight;
    float top = content.Top() - settings.PaddingTop;
    for (const Vector2& size : rowSizes) {
        const float width = settings.ControlChildWidth ? fullWidth : size.X;
        // A rectangle starts at its bottom edge: with content top 100, top padding 10, spacing 5
        // and heights 20 and 30, the rows get Y 70 and 35.
        rows.push_back({content.X + settings.PaddingLeft, top - size.Y, width, size.Y});
        top -= size.Y + settings.Spacing;
    }
}

float StackHeight(const VerticalStackSettings& settings, const std::vector<Vector2>& rowSizes) {
    float height = settings.PaddingTop + settings.PaddingBottom;
    for (const Vector2& size : rowSizes) height += size.Y;
    // Spacing lies only between rows; without the check, the unsigned count minus one would wrap
    // for an empty list.
    if (!rowSizes.empty()) height += settings.Spacing * static_cast<float>(rowSizes.size() - 1);
    return height;
}

}  // namespace Engine::UI
