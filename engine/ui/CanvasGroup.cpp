/*
 * Combines the canvas groups on an object and its ancestors into one alpha, interactable or
 * raycast answer. The three queries share one upward walk and start from the neutral value, so an
 * object with no enabled group gets 1 or true.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Fill.h"

namespace Engine::UI {

namespace {

// Starts at the object itself, so its own groups count too. Disabled groups are skipped, and an
// object may carry several.
template <class F>
void ForEachGroupUp(const GameObject& object, F&& visit) {
    for (const Transform* at = &object.GetTransform(); at != nullptr; at = at->Parent()) {
        at->GetGameObject().ForEachComponent<CanvasGroup>([&](CanvasGroup& group) {
            if (group.Enabled()) visit(group);
        });
    }
}

}  // namespace

void CanvasGroup::DescribeFields(FieldTable<CanvasGroup> fields) {
    fields.Add("Alpha", &CanvasGroup::_alpha)
        .Add("Interactable", &CanvasGroup::_interactable)
        .Add("BlocksRaycasts", &CanvasGroup::_blocksRaycasts);
}

void CanvasGroup::SetAlpha(float alpha) { _alpha = ClampFillAmount(alpha); }

float CanvasGroup::AlphaInHierarchy(const GameObject& object) {
    float alpha = 1.0f;
    // Alphas multiply: 0.5 inside 0.5 gives 0.25. The clamp is repeated here because
    // DescribeFields binds _alpha directly, bypassing SetAlpha.
    ForEachGroupUp(object, [&](const CanvasGroup& group) { alpha *= ClampFillAmount(group._alpha); });
    return alpha;
}

bool CanvasGroup::InteractableInHierarchy(const GameObject& object) {
    bool interactable = true;
    // One group that refuses settles the answer; no other group can turn it back on.
    ForEachGroupUp(object, [&](const CanvasGroup& group) { interactable = interactable && group._interactable; });
    return interactable;
}

bool CanvasGroup::BlocksRaycastsInHierarchy(const GameObject& object) {
    bool blocks = true;
    ForEachGroupUp(object, [&](const CanvasGroup& group) { blocks = blocks && group._blocksRaycasts; });
    return blocks;
}

}  // namespace Engine::UI
