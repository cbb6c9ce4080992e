#pragma once

#include "engine/scene/Component.h"
#include "engine/tasks/Task.h"

namespace Pellmar {

// The hook through which a scene takes part in the start-up sequence: its config phase runs
// after the infrastructure is bound, its initialise phase after the model is restored.
class SceneEntry : public Engine::Component {
public:
    // Awaits OnResolveConfigs; its failure faults the task.
    Engine::Task<> ResolveConfigs();
    // Awaits OnInitialize; its failure faults the task.
    Engine::Task<> Initialize();

protected:
    SceneEntry() = default;

    virtual Engine::Task<> OnResolveConfigs() = 0;
    virtual Engine::Task<> OnInitialize() = 0;
};

}  // namespace Pellmar
