#pragma once

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"

namespace Engine::UI {

// Settings for a whole subtree of UI elements, combined with every enabled group above:
// opacities multiply, and one group that is not interactable or does not block rays turns
// that off for everything below it.
class CanvasGroup final : public Component {
public:
    static constexpr std::string_view SerializedName = "Engine.UI.CanvasGroup";
    static void DescribeFields(FieldTable<CanvasGroup> fields);

    // Opacity, 0 transparent to 1 opaque (clamped).
    float Alpha() const { return _alpha; }
    void SetAlpha(float alpha);
    // False: buttons below take no clicks (they still catch them) and look disabled.
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    // False: nothing below can be hit by a pointer; clicks go to what lies underneath.
    bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }

    // Combined over `object` and its ancestors (enabled groups only).
    static float AlphaInHierarchy(const GameObject& object);
    static bool InteractableInHierarchy(const GameObject& object);
    static bool BlocksRaycastsInHierarchy(const GameObject& object);

private:
    float _alpha = 1.0f;
    bool _interactable = true;
    bool _blocksRaycasts = true;
};

}  // namespace Engine::UI
