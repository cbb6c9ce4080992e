#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/ui/Geometry.h"
#include "engine/ui/VerticalStack.h"

namespace Engine::UI {

// Lays its children out as rows from the top, in sibling order, on every layout pass: each
// active child with a RectTransform keeps its height (under its own anchors) and gets its
// place, and its width too with ControlChildWidth. Rows added under the list, however they
// were placed, line up at the next pass. Values in the list's units.
class VerticalLayoutGroup final : public Component {
public:
    static constexpr std::string_view SerializedName = "Engine.UI.VerticalLayoutGroup";
    static void DescribeFields(FieldTable<VerticalLayoutGroup> fields);

    float PaddingLeft = 0.0f;
    float PaddingRight = 0.0f;
    float PaddingTop = 0.0f;
    float PaddingBottom = 0.0f;
    float Spacing = 0.0f;
    bool ControlChildWidth = true;

    VerticalStackSettings Settings() const {
        return {PaddingLeft, PaddingRight, PaddingTop, PaddingBottom, Spacing, ControlChildWidth};
    }

private:
    friend class UISystem;
    // Sets the rectangles of the rows under `object`, whose local rectangle is `rect`.
    void Arrange(GameObject& object, const Rect& rect) const;
};

}  // namespace Engine::UI
