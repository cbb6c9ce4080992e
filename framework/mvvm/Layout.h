#pragma once

#include "engine/scene/SceneStub.h"
#include "engine/tasks/Task.h"

namespace Orvelt::MVVM {

// The passive half of a view: the component at the root of a pooled view instance. Subclasses
// hold the editor-set references of the visual and may fill in the two hooks.
class Layout : public Engine::Component {
public:
    static constexpr std::string_view TypeName = "Orvelt.MVVM.Layout";

    // Runs OnMountedInternal; a view logic calls it once it has re-parented the layout.
    void OnMounted() { OnMountedInternal(); }
    // Runs OnInitializeInternal; its failure fails the task.
    Engine::Task<> OnInitialize();

protected:
    virtual void OnMountedInternal() {}
    virtual Engine::Task<> OnInitializeInternal();
};

}  // namespace Orvelt::MVVM
