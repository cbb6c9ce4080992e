/*
 * Creates a Player and constructs it from the two config repositories that the locator supplies.
 * The record passed to Create is not read, so the new player has no stats or wallet yet.
 */
#include "game/metagame/PlayerFactory.h"

#include <utility>

#include "engine/core/Exception.h"

namespace Pellmar::MetaGame {

PlayerFactory::PlayerFactory(std::shared_ptr<Orvelt::MetaCore::IStaticDataLocator> staticDataLocator)
    : _staticDataLocator(std::move(staticDataLocator)) {
    if (!_staticDataLocator) throw Engine::Exception("The player factory needs a static data locator.");
}

std::shared_ptr<Player> PlayerFactory::Create(const PlayerTransferModel&) {
    auto player = std::make_shared<Player>();
    PlayerCreationContext context;
    context.PlayerConfigRepository = _staticDataLocator->Get<Configs::PlayerConfigRepository>();
    context.AbilitiesConfigRepository = _staticDataLocator->Get<Configs::AbilitiesConfigRepository>();
    // Construct is protected in Player, so it is called through the Entity base.
    static_cast<Orvelt::MetaCore::Entity&>(*player).Construct(context);
    return player;
}

}  // namespace Pellmar::MetaGame
