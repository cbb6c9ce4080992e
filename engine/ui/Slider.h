#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

// A bar filled from the left to Value (0..1): it stretches its FillRect from its parent's
// left edge to Value of its width. It needs no canvas of its own kind: under a world-space
// canvas on a unit it is a health bar.
class Slider final : public Component {
public:
    static constexpr std::string_view SerializedName = "Engine.UI.Slider";
    static void DescribeFields(FieldTable<Slider> fields);

    float Value() const { return _value; }
    // Clamped to 0..1 (a non-finite value counts as 0); the fill follows at once.
    void SetValue(float value);
    RectTransform* FillRect() const { return _fillRect.TryGet(); }
    void SetFillRect(RectTransform* fill);

protected:
    void Awake() override;

private:
    void ApplyFill();

    float _value = 1.0f;
    ObjectRef<RectTransform> _fillRect;
};

}  // namespace Engine::UI
