#pragma once

#include <memory>

#include "framework/metacore/IEntityFactory.h"
#include "framework/metacore/IStaticDataLocator.h"
#include "game/metagame/Player.h"

namespace Pellmar::MetaGame {

class IPlayerFactory : public Orvelt::MetaCore::IEntityFactory<Player, PlayerTransferModel, PlayerCreationContext> {};

// Makes a player constructed over the loaded player config and abilities table; the record is
// applied by the repository, not here.
class PlayerFactory final : public IPlayerFactory {
public:
    explicit PlayerFactory(std::shared_ptr<Orvelt::MetaCore::IStaticDataLocator> staticDataLocator);

    // Throws when a repository is not registered or the player config is not loaded.
    std::shared_ptr<Player> Create(const PlayerTransferModel& transferModel) override;

private:
    std::shared_ptr<Orvelt::MetaCore::IStaticDataLocator> _staticDataLocator;
};

}  // namespace Pellmar::MetaGame
