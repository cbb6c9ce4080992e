#pragma once

#include <string>

#include "engine/tasks/Task.h"

namespace Pellmar::Services {

class IConfigInitializer {
public:
    virtual ~IConfigInitializer() = default;
    // Creates one instance of every concrete config repository class and registers them,
    // still empty, in the static-data locator. Called once at start-up.
    virtual void Initialize() = 0;
    // Loads every registered repository from the texts under configs key `key`; faults with
    // the first failure.
    virtual Engine::Task<> ReloadConfigs(std::string key) = 0;
};

}  // namespace Pellmar::Services
