#pragma once

#include <string>

#include "framework/metacore/IStaticDataLoader.h"
#include "framework/metacore/IStaticDataRepository.h"

namespace Orvelt::MetaCore {

// A loader that fetches raw text one way or another and applies it to the repository.
class StaticDataLoader : public IStaticDataLoader {
public:
    Engine::Task<> Load(IStaticDataRepository& repository, std::string key) final;

protected:
    // The whole text of `repository` under `key`; faults when there is none.
    virtual Engine::Task<std::string> LoadRawData(IStaticDataRepository& repository, std::string key) = 0;
};

}  // namespace Orvelt::MetaCore
