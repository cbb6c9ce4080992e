#include "engine/ui/Fill.h"

#include <algorithm>
#include <cmath>

namespace Engine::UI {

float ClampFillAmount(float amount) {
    if (!std::isfinite(amount)) return 0.0f;
    return std::clamp(amount, 0.0f, 1.0f);
}

FilledArea ComputeFilledArea(const Rect& rect, FillMethod method, float amount) {
    FilledArea area{rect};
    const float fill = ClampFillAmount(amount);
    switch (method) {
        case FillMethod::None: break;
        case FillMethod::Horizontal:
            area.Destination.Width = rect.Width * fill;
            area.SourceWidth = fill;
            break;
        case FillMethod::Vertical:
            // The bottom of the rect is its minimum y, and the bottom rows of the texture.
            area.Destination.Height = rect.Height * fill;
            area.SourceY = 1.0f - fill;
            area.SourceHeight = fill;
            break;
    }
    return area;
}

}  // namespace Engine::UI
