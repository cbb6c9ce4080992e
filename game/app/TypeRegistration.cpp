/*
 * Fills the type registry with the config repositories first and the ability scenarios second,
 * each under a fixed string name. Each concrete repository is tied to IStaticDataRepository
 * through a template base, and each concrete ability to AbilityScenario, which is how a query by
 * interface or base class can find them. The order of the calls matters, since queries answer in
 * it and a base is listed before the types that name it.
 */
#include "game/app/TypeRegistration.h"

#include "framework/metacore/IStaticDataRepository.h"
#include "game/battle/abilities/AbilityScenario.h"
#include "game/battle/abilities/ExplosiveShell.h"
#include "game/battle/abilities/KamikazeBots.h"
#include "game/battle/abilities/LightningStrike.h"
#include "game/battle/abilities/MolotovCocktail.h"
#include "game/configs/AbilitiesConfigRepository.h"
#include "game/configs/EnemiesRepository.h"
#include "game/configs/LevelsConfigRepository.h"
#include "game/configs/PlayerConfigRepository.h"
#include "game/configs/RewardsRepository.h"

namespace Pellmar {
namespace {

using namespace Orvelt::MetaCore;
using namespace Pellmar::Configs;

// The config repositories, loaded at start-up in this order.
void RegisterConfigRepositories(Engine::TypeRegistry& registry) {
    // Goes first because the five template bases below name this interface in Implements.
    registry.RegisterInterface<IStaticDataRepository>("Orvelt.MetaCore.IStaticDataRepository");

    // The template instance is a type of its own, so it is registered before
    // AbilitiesConfigRepository names it as its base. The link to the interface is stated once, on
    // the template instance; the concrete class states only its base.
    registry
        .Register<StaticDataCollectionRepository<AbilityConfig>>(
            "Orvelt.MetaCore.StaticDataCollectionRepository<Pellmar.Configs.AbilityConfig>")
        .Implements<IStaticDataRepository>();
    registry.Register<AbilitiesConfigRepository>("Pellmar.Configs.AbilitiesConfigRepository")
        .Base<StaticDataCollectionRepository<AbilityConfig>>();

    // The element type here is UnitConfig, and both calls have to name the same instance of the
    // template.
    registry
        .Register<StaticDataCollectionRepository<UnitConfig>>(
            "Orvelt.MetaCore.StaticDataCollectionRepository<Pellmar.Configs.UnitConfig>")
        .Implements<IStaticDataRepository>();
    registry.Register<EnemiesRepository>("Pellmar.Configs.EnemiesRepository")
        .Base<StaticDataCollectionRepository<UnitConfig>>();

    registry
        .Register<StaticDataCollectionRepository<LevelConfig>>(
            "Orvelt.MetaCore.StaticDataCollectionRepository<Pellmar.Configs.LevelConfig>")
        .Implements<IStaticDataRepository>();
    registry.Register<LevelsConfigRepository>("Pellmar.Configs.LevelsConfigRepository")
        .Base<StaticDataCollectionRepository<LevelConfig>>();

    // The player's config uses StaticDataRepository, not the collection template of the other
    // four, and the registered name follows it.
    registry
        .Register<StaticDataRepository<PlayerConfig>>(
            "Orvelt.MetaCore.StaticDataRepository<Pellmar.Configs.PlayerConfig>")
        .Implements<IStaticDataRepository>();
    registry.Register<PlayerConfigRepository>("Pellmar.Configs.PlayerConfigRepository")
        .Base<StaticDataRepository<PlayerConfig>>();

    registry
        .Register<StaticDataCollectionRepository<RewardConfig>>(
            "Orvelt.MetaCore.StaticDataCollectionRepository<Pellmar.Configs.RewardConfig>")
        .Implements<IStaticDataRepository>();
    registry.Register<RewardsRepository>("Pellmar.Configs.RewardsRepository")
        .Base<StaticDataCollectionRepository<RewardConfig>>();
}

// The ability scenarios the ability runner makes, one per ability id.
void RegisterAbilityScenarios(Engine::TypeRegistry& registry) {
    // Stands ahead of the four abilities that name it as their base.
    registry.Register<GamePlay::AbilityScenario>("Pellmar.GamePlay.AbilityScenario");
    registry.Register<GamePlay::ExplosiveShell>("Pellmar.GamePlay.ExplosiveShell").Base<GamePlay::AbilityScenario>();
    registry.Register<GamePlay::LightningStrike>("Pellmar.GamePlay.LightningStrike").Base<GamePlay::AbilityScenario>();
    registry.Register<GamePlay::KamikazeBots>("Pellmar.GamePlay.KamikazeBots").Base<GamePlay::AbilityScenario>();
    registry.Register<GamePlay::MolotovCocktail>("Pellmar.GamePlay.MolotovCocktail").Base<GamePlay::AbilityScenario>();
}

}  // namespace

void RegisterGameTypes(Engine::TypeRegistry& registry) {
    RegisterConfigRepositories(registry);
    RegisterAbilityScenarios(registry);
}

}  // namespace Pellmar
