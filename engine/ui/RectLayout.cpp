/*
 * Computes UI rectangles from anchors, pivot and offsets, and the scale of a canvas on a screen.
 * ResolveRect moves AnchorReference by AnchoredPosition to find the pivot, then steps back by the
 * pivot's share of the size; no state is kept.
 */
#include "engine/ui/RectLayout.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

Vector2 AnchorReference(const Rect& parent, const RectSpec& spec) {
    const Vector2 anchorMin = parent.PointAt(spec.AnchorMin);
    const Vector2 anchorMax = parent.PointAt(spec.AnchorMax);
    return {anchorMin.X + (anchorMax.X - anchorMin.X) * spec.Pivot.X,
            anchorMin.Y + (anchorMax.Y - anchorMin.Y) * spec.Pivot.Y};
}

Rect ResolveRect(const Rect& parent, const RectSpec& spec) {
    const Vector2 anchorMin = parent.PointAt(spec.AnchorMin);
    const Vector2 anchorMax = parent.PointAt(spec.AnchorMax);
    // In a parent from 0 to 200, anchors 0 and 1 with SizeDelta -20 give 180; a centred pivot at
    // 100 puts the left edge at 10.
    const Vector2 size = (anchorMax - anchorMin) + spec.SizeDelta;
    const Vector2 pivotPoint = AnchorReference(parent, spec) + spec.AnchoredPosition;
    return {pivotPoint.X - size.X * spec.Pivot.X, pivotPoint.Y - size.Y * spec.Pivot.Y, size.X, size.Y};
}

float CanvasScaleFactor(Vector2 screenSize, Vector2 referenceSize, float matchWidthOrHeight) {
    // Keeps zero and negative values out of the divisions and logarithms below.
    if (screenSize.X <= 0.0f || screenSize.Y <= 0.0f || referenceSize.X <= 0.0f || referenceSize.Y <= 0.0f) {
        return 1.0f;
    }
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending the logarithms keeps a window twice as wide and half as tall at scale 1 for
    // match 0.5, which a linear blend would not.
    const float logWidth = std::log2(screenSize.X / referenceSize.X);
    const float logHeight = std::log2(screenSize.Y / referenceSize.Y);
    // Ratios 4 and 1 with match 0.5 give logarithms 2 and 0, blended to 1, so the scale is 2.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace Engine::UI
