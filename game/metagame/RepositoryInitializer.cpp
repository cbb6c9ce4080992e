/*
 * Reads the saved player record and applies it through the repository, turning a refusal by the
 * player into one that also names where the save is kept. Other exceptions, such as one for a
 * config without a stat's constants, pass through unchanged.
 */
#include "game/metagame/RepositoryInitializer.h"

#include <utility>

#include "engine/core/Exception.h"
#include "framework/metacore/RecordRefusedException.h"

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
    const std::string key = _playerRepository->EntityStorageKey();
    const auto record = _persistentDataProvider->Get<PlayerTransferModel>(key);
    try {
        _playerRepository->ApplyUpdates(*record);
    } catch (const Orvelt::MetaCore::SaveRefusedException&) {
        // Handlers are tried in order, so a SaveRefusedException leaves here as it is, before the
        // handler below could wrap it again.
        throw;
    } catch (const Orvelt::MetaCore::RecordRefusedException& refusal) {
        // The player refuses what the record holds; the player must know which file holds it.
        throw Orvelt::MetaCore::SaveRefusedException(_persistentDataProvider->PlaceOf(key), refusal.what());
    }
}

}  // namespace Pellmar::MetaGame
