#pragma once

#include <memory>

#include "framework/metacore/IPersistentDataProvider.h"
#include "game/metagame/PlayerRepository.h"

namespace Pellmar::MetaGame {

class IRepositoryInitializer {
public:
    virtual ~IRepositoryInitializer() = default;
    // Restores the entities of every repository from their saved records.
    virtual void Initialize() = 0;
};

class RepositoryInitializer final : public IRepositoryInitializer {
public:
    RepositoryInitializer(std::shared_ptr<Orvelt::MetaCore::IPersistentDataProvider> persistentDataProvider,
                          std::shared_ptr<IPlayerRepository> playerRepository);

    // Reads the player's record (the save file, or the default record when there is none) and
    // applies it; nothing is written. Throws Orvelt::MetaCore::SaveRefusedException naming the
    // file when it can't be read or the player refuses what it holds: the file is then left as
    // it was. Other failures (the configs missing) come out as they are.
    void Initialize() override;

private:
    std::shared_ptr<Orvelt::MetaCore::IPersistentDataProvider> _persistentDataProvider;
    std::shared_ptr<IPlayerRepository> _playerRepository;
};

}  // namespace Pellmar::MetaGame
