/*
 * Holds a fraction and shows it through the anchors of another object's rectangle: at 0.25 the
 * fill is anchored across the left quarter of its parent.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/FieldCodecs.h"
#include "engine/ui/Fill.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void Slider::DescribeFields(FieldTable<Slider> fields) {
    fields.Add("Value", &Slider::_value).Add("FillRect", &Slider::_fillRect);
}

void Slider::SetValue(float value) {
    _value = ClampFillAmount(value);
    ApplyFill();
}

void Slider::SetFillRect(RectTransform* fill) {
    _fillRect = ObjectRef<RectTransform>(fill);
    ApplyFill();
}

void Slider::Awake() {
    // The field table writes the value directly, bypassing SetValue, so it is clamped here.
    _value = ClampFillAmount(_value);
    ApplyFill();
}

void Slider::ApplyFill() {
    if (RectTransform* fill = _fillRect.TryGet()) fill->SetAnchors({0.0f, 0.0f}, {_value, 1.0f});
}

}  // namespace Engine::UI
