#pragma once

#include <memory>

#include "framework/metacore/EntityCreationContext.h"
#include "game/configs/AbilitiesConfigRepository.h"
#include "game/configs/PlayerConfigRepository.h"

namespace Pellmar::MetaGame {

// What a new player needs: the player config and the abilities table.
class PlayerCreationContext final : public Orvelt::MetaCore::EntityCreationContext {
public:
    std::shared_ptr<Configs::PlayerConfigRepository> PlayerConfigRepository;
    std::shared_ptr<Configs::AbilitiesConfigRepository> AbilitiesConfigRepository;
};

}  // namespace Pellmar::MetaGame
