#pragma once

#include <memory>
#include <string_view>

#include "game/battle/abilities/AbilityScenario.h"

namespace Pellmar::GamePlay {

// A bottle flies along an arc from the hero's emitter to the enemies' aim point in 0.5 s; on impact an explosion (gone 1.5 s later) and a fire (gone 2.5 s later) appear and every enemy is hit once.
// Everything it creates is a child of the field's background.
class MolotovCocktail final : public AbilityScenarioOf<MolotovCocktail> {
public:
    static constexpr std::string_view AbilityId = "molotov_cocktail";

    Engine::Task<> RunScenario(std::shared_ptr<IGameField> gameField,
                               const MetaGame::IReadOnlyAbility& ability) override;
};

}  // namespace Pellmar::GamePlay
