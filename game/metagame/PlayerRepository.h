#pragma once

#include <memory>
#include <string>

#include "framework/metacore/DefaultEntityRepository.h"
#include "framework/metacore/IEntityRepository.h"
#include "game/metagame/PlayerFactory.h"

namespace Pellmar::MetaGame {

class IPlayerRepository
    : public virtual Orvelt::MetaCore::IEntityRepository<Player, PlayerTransferModel, PlayerCreationContext> {};

// Owns the one player of the run and saves it under "player-data" after every update.
class PlayerRepository final
    : public Orvelt::MetaCore::DefaultEntityRepository<Player, PlayerTransferModel, PlayerCreationContext>,
      public IPlayerRepository {
public:
    PlayerRepository(std::shared_ptr<IPlayerFactory> playerFactory,
                     std::shared_ptr<Orvelt::MetaCore::IPersistentDataProvider> persistentDataProvider);

    std::string EntityStorageKey() const override { return "player-data"; }
};

}  // namespace Pellmar::MetaGame
