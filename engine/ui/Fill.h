#pragma once

#include "engine/ui/Geometry.h"

namespace Engine::UI {

// How an image shows its fill amount: the whole image, a part growing from the left edge, or
// a part growing from the bottom edge.
enum class FillMethod { None, Horizontal, Vertical };

// `amount` clamped to 0..1; a non-finite amount (a 0/0 progress) counts as 0.
float ClampFillAmount(float amount);

// The visible part of a filled image.
struct FilledArea {
    Rect Destination;  // in the image's space (y up)
    // The matching part of the sprite, normalised to it: origin at its top-left, y down
    // (texture order).
    float SourceX = 0.0f;
    float SourceY = 0.0f;
    float SourceWidth = 1.0f;
    float SourceHeight = 1.0f;
};

// What of `rect` a fill of `amount` (clamped) shows under `method`.
FilledArea ComputeFilledArea(const Rect& rect, FillMethod method, float amount);

}  // namespace Engine::UI
