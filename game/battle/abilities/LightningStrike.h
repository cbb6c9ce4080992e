#pragma once

#include <memory>
#include <string_view>

#include "game/battle/abilities/AbilityScenario.h"

namespace Pellmar::GamePlay {

// Lightning strikes the enemies' aim point at once: every enemy is hit in the same frame and the flash is gone 1.5 s later.
// Everything it creates is a child of the field's background.
class LightningStrike final : public AbilityScenarioOf<LightningStrike> {
public:
    static constexpr std::string_view AbilityId = "lightning_strike";

    Engine::Task<> RunScenario(std::shared_ptr<IGameField> gameField,
                               const MetaGame::IReadOnlyAbility& ability) override;
};

}  // namespace Pellmar::GamePlay
