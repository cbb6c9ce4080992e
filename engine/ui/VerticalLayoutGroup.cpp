/*
 * Arranges child rectangles as a column. One pass measures the active children against the list's
 * rectangle, the stacking function turns those sizes into places, and a second pass drives each
 * place back into its child as a new spec.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include <vector>

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ScratchVector.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

void VerticalLayoutGroup::DescribeFields(FieldTable<VerticalLayoutGroup> fields) {
    fields.Add("PaddingLeft", &VerticalLayoutGroup::PaddingLeft)
        .Add("PaddingRight", &VerticalLayoutGroup::PaddingRight)
        .Add("PaddingTop", &VerticalLayoutGroup::PaddingTop)
        .Add("PaddingBottom", &VerticalLayoutGroup::PaddingBottom)
        .Add("Spacing", &VerticalLayoutGroup::Spacing)
        .Add("ControlChildWidth", &VerticalLayoutGroup::ControlChildWidth);
}

void VerticalLayoutGroup::Arrange(GameObject& object, const Rect& rect) const {
    // Lists are arranged on every laid-out frame: their working lists are borrowed, not made.
    ScratchVector<RectTransform*> rows;
    ScratchVector<Vector2> sizes;
    ScratchVector<Rect> placed;
    for (GameObject& child : object.Children()) {
        RectTransform* row = child.GetComponent<RectTransform>();
        if (row == nullptr || !child.ActiveSelf()) continue;
        rows->push_back(row);
        // Pushed together with the row, so index i means the same child in all three lists.
        sizes->push_back(ResolveRect(rect, row->Spec()).Size());
    }
    StackVertically(rect, Settings(), *sizes, *placed);
    for (std::size_t i = 0; i < rows->size(); ++i) {
        // Rows hang from the list's top-left corner, so a taller list keeps them in place.
        RectSpec spec = (*rows)[i]->Spec();
        spec.AnchorMin = {0.0f, 1.0f};
        spec.AnchorMax = {0.0f, 1.0f};
        spec.SizeDelta = (*placed)[i].Size();
        // The anchors must be set first, because the reference point is computed from this spec. A
        // 200 by 40 row in the list's top-left corner, pivot at its middle, gets (100, -20).
        spec.AnchoredPosition = (*placed)[i].PointAt(spec.Pivot) - AnchorReference(rect, spec);
        (*rows)[i]->Drive(spec);
    }
}

}  // namespace Engine::UI
