#include "game/metagame/RepositoryInitializer.h"

#include <utility>

#include "engine/core/Exception.h"

namespace Pellmar::MetaGame {

RepositoryInitializer::RepositoryInitializer(
    std::shared_ptr<Orvelt::MetaCore::IPersistentDataProvider> persistentDataProvider,
    std::shared_ptr<IPlayerRepository> playerRepository)
    : _persistentDataProvider(std::move(persistentDataProvider)), _playerRepository(std::move(playerRepository)) {
    if (!_persistentDataProvider || !_playerRepository) {
        throw Engine::Exception("The repository initializer needs a data provider and the player repository.");
    }
}

void RepositoryInitializer::Initialize() {
    const auto record = _persistentDataProvider->Get<PlayerTransferModel>(_playerRepository->EntityStorageKey());
    _playerRepository->ApplyUpdates(*record);
}

}  // namespace Pellmar::MetaGame
