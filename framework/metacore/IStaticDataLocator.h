#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/tasks/Task.h"
#include "framework/metacore/IStaticDataLoader.h"
#include "framework/metacore/IStaticDataRepository.h"

namespace Orvelt::MetaCore {

// The full dotted name of a class for messages ("Pellmar.Configs.RewardsRepository").
std::string FullTypeName(const std::type_info& type);

// Holds one repository per repository class, in registration order, for the whole run.
class IStaticDataLocator {
public:
    virtual ~IStaticDataLocator() = default;

    // The registered repositories in registration order.
    virtual std::vector<std::shared_ptr<IStaticDataRepository>> Repositories() const = 0;

    // Registers `repository` under its own run-time class. Throws Engine::Exception "Config of
    // type: {0} already registered." when that class has one already.
    template <class T>
    IStaticDataLocator& Register(std::shared_ptr<T> repository) {
        RegisterRepository(std::shared_ptr<IStaticDataRepository>(std::move(repository)));
        return *this;
    }

    // Registers each in order; the first failure stops, the ones before it stay registered.
    template <class T>
    IStaticDataLocator& Register(const std::vector<std::shared_ptr<T>>& repositories) {
        for (const auto& repository : repositories) Register(repository);
        return *this;
    }

    // The repository registered under exactly the class T (never through a base). Throws
    // Engine::Exception "Config of type: {0} not registered." otherwise.
    template <class T>
    std::shared_ptr<T> Get() const {
        std::shared_ptr<IStaticDataRepository> found = Find(typeid(T));
        if (!found) throw Engine::Exception("Config of type: " + FullTypeName(typeid(T)) + " not registered.");
        return std::static_pointer_cast<T>(found);
    }

    // Loads every registered repository in registration order, each after the previous has
    // finished. Faults with the first failure; the ones after it are not loaded. `loader`
    // must outlive the task.
    virtual Engine::Task<> LoadRegisteredRepositories(IStaticDataLoader& loader, std::string key) = 0;

protected:
    virtual void RegisterRepository(std::shared_ptr<IStaticDataRepository> repository) = 0;
    virtual std::shared_ptr<IStaticDataRepository> Find(std::type_index type) const = 0;
};

}  // namespace Orvelt::MetaCore
