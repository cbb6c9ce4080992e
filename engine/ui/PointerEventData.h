#pragma once

#include "engine/math/Vector2.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"

namespace Engine::UI {

// One pointer click as UI handlers receive it.
struct PointerEventData {
    // Screen point in logical pixels, origin bottom-left, y up.
    Vector2 Position;
    int Button = 0;  // 0 primary, 1 middle, 2 secondary
    // The element the click hit (the topmost raycast target), which may be the handler's
    // object or one of its descendants.
    ObjectRef<GameObject> Hit;
};

// A component that takes pointer clicks on its object's UI element or on any element below
// it that has no nearer handler.
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

}  // namespace Engine::UI
