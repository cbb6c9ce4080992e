#pragma once

#include "engine/ui/Geometry.h"

namespace Engine::UI {

// How a UI rectangle sits in its parent's rectangle. Anchors and pivot are normalised to the
// parent (anchors) or to the rectangle itself (pivot), (0,0) bottom-left, (1,1) top-right.
// With both anchors equal the rectangle has a fixed size (SizeDelta) placed at the anchor
// point; with anchors apart, each axis stretches with the parent and SizeDelta is how much
// larger than the anchored span the rectangle is (negative: inset).
struct RectSpec {
    Vector2 AnchorMin{0.5f, 0.5f};
    Vector2 AnchorMax{0.5f, 0.5f};
    Vector2 Pivot{0.5f, 0.5f};
    // Offset of the pivot from the anchor reference point (the pivot-weighted point between
    // the two anchors), in the parent's units.
    Vector2 AnchoredPosition{};
    Vector2 SizeDelta{100.0f, 100.0f};
};

// The rectangle `spec` describes inside `parent`, in the parent's coordinates.
Rect ResolveRect(const Rect& parent, const RectSpec& spec);

// The anchor reference point of `spec` inside `parent`: where the pivot lands when
// AnchoredPosition is zero.
Vector2 AnchorReference(const Rect& parent, const RectSpec& spec);

// The scale that maps a reference-sized canvas onto a screen of `screenSize`: the width and
// height ratios blended in log space by `matchWidthOrHeight` (0 = fit width, 1 = fit height),
// so a portrait reference keeps its proportions on any window. Non-positive sizes give 1.
float CanvasScaleFactor(Vector2 screenSize, Vector2 referenceSize, float matchWidthOrHeight);

}  // namespace Engine::UI
