#pragma once

#include <string>

#include "engine/tasks/Task.h"

namespace Orvelt::MetaCore {

class IStaticDataRepository;

// Fetches a repository's text under a configs key and hands it to the repository.
class IStaticDataLoader {
public:
    virtual ~IStaticDataLoader() = default;
    // Faults with the fetch's or the parse's failure. `repository` must outlive the task.
    virtual Engine::Task<> Load(IStaticDataRepository& repository, std::string key) = 0;
};

}  // namespace Orvelt::MetaCore
