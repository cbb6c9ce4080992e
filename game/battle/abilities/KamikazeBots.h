#pragma once

#include <memory>
#include <string_view>

#include "game/battle/abilities/AbilityScenario.h"

namespace Pellmar::GamePlay {

// Bots run from the field's start to its end in 1.5 s and are gone on arrival; 0.7 s after the launch every enemy on the field then is hit once (whichever fight that is).
// Everything it creates is a child of the field's background.
class KamikazeBots final : public AbilityScenarioOf<KamikazeBots> {
public:
    static constexpr std::string_view AbilityId = "kamikaze_bots";

    Engine::Task<> RunScenario(std::shared_ptr<IGameField> gameField,
                               const MetaGame::IReadOnlyAbility& ability) override;
};

}  // namespace Pellmar::GamePlay
