#pragma once

#include <memory>
#include <string>

#include "framework/metacore/IStaticDataLoader.h"
#include "framework/metacore/IStaticDataLocator.h"
#include "game/app/IConfigInitializer.h"
#include "game/services/IReflectionService.h"

namespace Pellmar::Services {

// Finds the config repository classes through the type registry, creates and registers them,
// and has them loaded under a configs key.
class ConfigsInitializer : public IConfigInitializer {
public:
    ConfigsInitializer(std::shared_ptr<IReflectionService> reflectionService,
                       std::shared_ptr<Orvelt::MetaCore::IStaticDataLocator> staticDataLocator,
                       std::shared_ptr<Orvelt::MetaCore::IStaticDataLoader> staticDataLoader);

    // Throws the registry's failure for a repository class it can't create, and the locator's
    // "Config of type: {0} already registered." when run twice.
    void Initialize() override;
    Engine::Task<> ReloadConfigs(std::string key) override;

private:
    const std::shared_ptr<IReflectionService> _reflectionService;
    const std::shared_ptr<Orvelt::MetaCore::IStaticDataLocator> _staticDataLocator;
    const std::shared_ptr<Orvelt::MetaCore::IStaticDataLoader> _staticDataLoader;
};

}  // namespace Pellmar::Services
