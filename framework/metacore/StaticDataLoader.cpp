/*
 * Fetches the text first and applies it afterwards, so a failed fetch leaves the repository
 * untouched.
 */
#include "framework/metacore/StaticDataLoader.h"

namespace Orvelt::MetaCore {

Engine::Task<> StaticDataLoader::Load(IStaticDataRepository& repository, std::string key) {
    const std::string text = co_await LoadRawData(repository, std::move(key));
    repository.ApplyRawData(text);
}

}  // namespace Orvelt::MetaCore
