/*
 * Registers repositories, at most one for each concrete type, and loads them in the order they
 * were registered. Registration fills both the map that Find searches and the list that loading
 * walks, so the two must change together.
 */
#include "framework/metacore/StaticDataLocator.h"

#include "engine/types/TypeName.h"

namespace Orvelt::MetaCore {

std::string FullTypeName(const std::type_info& type) { return Engine::DottedTypeName(type); }

void StaticDataLocator::RegisterRepository(std::shared_ptr<IStaticDataRepository> repository) {
    if (!repository) throw Engine::Exception("Can't register an empty repository.");
    // The dereference gives the object's dynamic type, so different subclasses of one base can be
    // registered side by side.
    const std::type_index type(typeid(*repository));
    if (_staticData.contains(type)) {
        throw Engine::Exception("Config of type: " + FullTypeName(typeid(*repository)) + " already registered.");
    }
    _staticData.emplace(type, repository);
    _order.push_back(std::move(repository));
}

std::shared_ptr<IStaticDataRepository> StaticDataLocator::Find(std::type_index type) const {
    auto found = _staticData.find(type);
    return found == _staticData.end() ? nullptr : found->second;
}

Engine::Task<> StaticDataLocator::LoadRegisteredRepositories(IStaticDataLoader& loader, std::string key) {
    // A snapshot: the repositories hold themselves alive while their load runs.
    const std::vector<std::shared_ptr<IStaticDataRepository>> repositories = _order;
    // One at a time: a load starts only after the previous one has finished, and the first failure
    // leaves the later repositories unloaded.
    for (const auto& repository : repositories) co_await repository->Load(loader, key);
}

}  // namespace Orvelt::MetaCore
