/*
 * Turns the repository classes known to the type registry into empty registered repositories, and
 * later has the locator fill them. A new concrete repository class needs no change here once the
 * type registry lists it. The reflection service must be initialized before Initialize runs, and
 * Initialize before ReloadConfigs, which loads just what is registered.
 */
#include "game/app/ConfigsInitializer.h"

#include <vector>

namespace Pellmar::Services {

using Orvelt::MetaCore::IStaticDataRepository;

ConfigsInitializer::ConfigsInitializer(std::shared_ptr<IReflectionService> reflectionService,
                                       std::shared_ptr<Orvelt::MetaCore::IStaticDataLocator> staticDataLocator,
                                       std::shared_ptr<Orvelt::MetaCore::IStaticDataLoader> staticDataLoader)
    : _reflectionService(std::move(reflectionService)),
      _staticDataLocator(std::move(staticDataLocator)),
      _staticDataLoader(std::move(staticDataLoader)) {
    // Tests the members, since the parameters have been moved from by now.
    if (!_reflectionService || !_staticDataLocator || !_staticDataLoader) {
        throw Engine::Exception("ConfigsInitializer needs a reflection service, a static-data locator and a loader.");
    }
}

void ConfigsInitializer::Initialize() {
    // All made first, then registered in registry order.
    std::vector<std::shared_ptr<IStaticDataRepository>> repositories;
    for (const Engine::TypeInfo* type : _reflectionService->NotAbstractImplementationsOf<IStaticDataRepository>()) {
        // A class that can't be created throws here, while the locator is still untouched.
        repositories.push_back(_reflectionService->Registry().Create<IStaticDataRepository>(*type));
    }
    _staticDataLocator->Register(repositories);
}

// The key is taken by value because the coroutine may be suspended after the caller's string is
// gone.
Engine::Task<> ConfigsInitializer::ReloadConfigs(std::string key) {
    co_await _staticDataLocator->LoadRegisteredRepositories(*_staticDataLoader, std::move(key));
}

}  // namespace Pellmar::Services
