/*
 * Passes the player factory and the data provider on to DefaultEntityRepository, with no
 * construction steps of its own.
 */
#include "game/metagame/PlayerRepository.h"

#include <utility>

namespace Pellmar::MetaGame {

PlayerRepository::PlayerRepository(std::shared_ptr<IPlayerFactory> playerFactory,
                                   std::shared_ptr<Orvelt::MetaCore::IPersistentDataProvider> persistentDataProvider)
    : DefaultEntityRepository(std::move(playerFactory), std::move(persistentDataProvider)) {}

}  // namespace Pellmar::MetaGame
