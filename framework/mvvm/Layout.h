#pragma once

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Task.h"

namespace Orvelt::MVVM {

// The passive half of a view: the component at the root of a pooled view instance. Subclasses
// hold the editor-set references of the visual and may fill in the two hooks. (No serialized
// name here: it would be inherited by every kind of layout that does not name itself.)
class Layout : public Engine::Component {
public:
    // Runs OnMountedInternal; a view logic calls it once it has re-parented the layout.
    void OnMounted() { OnMountedInternal(); }
    // Runs OnInitializeInternal; its failure fails the task.
    Engine::Task<> OnInitialize();

protected:
    // Only kinds of layout are ever added to objects.
    Layout() = default;

    virtual void OnMountedInternal() {}
    virtual Engine::Task<> OnInitializeInternal();
};

}  // namespace Orvelt::MVVM
