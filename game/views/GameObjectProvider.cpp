/*
 * Resolves a pool's key to a template through the shared table. Both failures use one exception
 * type, with a different cause for a missing table than for an unknown key.
 */
#include "game/views/GameObjectProvider.h"

#include "framework/pooling/GameObjectsPool.h"
#include "framework/pooling/PoolExceptions.h"

namespace Pellmar::Pooling {

// The co_return makes this a coroutine, so the throws below reach the caller through the task and
// not from the call itself.
Engine::Task<Engine::ObjectRef<Engine::GameObject>> GameObjectProvider::Get(std::string key) {
    using Orvelt::Pooling::GameObjectsPool;
    using Orvelt::Pooling::KeyNotResolvedException;
    if (!_prototypes) {
        throw KeyNotResolvedException(
            GameObjectsPool::ObjectTypeName, key,
            std::make_exception_ptr(Engine::Exception("The provider has no table of templates yet.")));
    }
    // find leaves the table as it is; operator[] would add an empty entry for an unknown key to a
    // table that others share.
    auto found = _prototypes->find(key);
    if (found == _prototypes->end())
        throw KeyNotResolvedException(GameObjectsPool::ObjectTypeName, key, Orvelt::Pooling::FreshEmptyException());
    co_return found->second;
}

void GameObjectProvider::Release(std::string) {}

}  // namespace Pellmar::Pooling
