#pragma once

#include <memory>
#include <string_view>

#include "game/battle/abilities/AbilityScenario.h"

namespace Pellmar::GamePlay {

// An explosive shell flies straight from the hero's emitter, level with it, to the enemies' aim point's x in 0.3 s; on impact it becomes an explosion (gone 1.5 s later) and every enemy is hit once.
// Everything it creates is a child of the field's background.
class ExplosiveShell final : public AbilityScenarioOf<ExplosiveShell> {
public:
    static constexpr std::string_view AbilityId = "explosive_shell";

    Engine::Task<> RunScenario(std::shared_ptr<IGameField> gameField,
                               const MetaGame::IReadOnlyAbility& ability) override;
};

}  // namespace Pellmar::GamePlay
