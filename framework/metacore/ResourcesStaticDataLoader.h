#pragma once

#include <string>
#include <string_view>

#include "framework/metacore/StaticDataLoader.h"

namespace Orvelt::MetaCore {

// Reads config texts from the packaged resources at "Configs/<configs key>/<repository id>",
// through the current runtime's Engine::Resources.
class ResourcesStaticDataLoader : public StaticDataLoader {
public:
    // The resource path of repository `repositoryId` under `key` (empty parts skipped).
    // Throws Engine::Exception for a key that would leave the resources (an absolute path,
    // a ".." part, a backslash or a NUL).
    static std::string ResourcePath(std::string_view key, std::string_view repositoryId);

protected:
    // Faults with "Can't load data to repository with id: <id>" when the resource is missing.
    Engine::Task<std::string> LoadRawData(IStaticDataRepository& repository, std::string key) override;
};

}  // namespace Orvelt::MetaCore
