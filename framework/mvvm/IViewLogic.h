#pragma once

#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Task.h"
#include "framework/mvvm/ViewLogicCreationContext.h"

namespace Orvelt::MVVM {

// The behaviour half of a view: binds one layout to one view model for one life.
class IViewLogic {
public:
    virtual ~IViewLogic() = default;

    virtual void Construct(const ViewLogicCreationContext& context) = 0;
    // Re-parents the layout under `parent` (null: the scene root) keeping its world placement,
    // runs its mount hook, then sets the local values given (rotation in degrees).
    virtual void SetLayoutParent(Engine::Transform* parent) = 0;
    virtual void SetLayoutParent(Engine::Transform* parent, Engine::Vector3 localPosition) = 0;
    virtual void SetLayoutParent(Engine::Transform* parent, Engine::Vector3 localPosition,
                                 Engine::Vector3 localEulerAngles) = 0;
    virtual void SetLayoutParent(Engine::Transform* parent, Engine::Vector3 localPosition,
                                 Engine::Vector3 localEulerAngles, Engine::Vector3 localScale) = 0;
    virtual Engine::Task<> Initialize() = 0;
    virtual void DeInitialize() = 0;
};

}  // namespace Orvelt::MVVM
