/*
 * Plays one lap of a battle on the stage and turns key releases into abilities, damage and a
 * replayed effect. OnInitializeBattle sets up the stage and awaits the lap, during which the stage
 * calls back through the Rules overrides. Update shares the stage's field and ability runner with
 * that flow; both are null until SetUp, so they are checked before use.
 */
#include "game/battle/scenes/VideoBattle.h"

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/scene/FieldCodecs.h"
#include "game/battle/IAbilityRunner.h"
#include "game/battle/scenes/ConfigBundle.h"
#include "game/battle/units/UnitStatsProvider.h"
#include "game/metagame/Ability.h"

namespace Pellmar::Video {

void VideoBattle::DescribeFields(Engine::FieldTable<VideoBattle> fields) {
    DescribeLeadingFields(fields);
    fields.Add("EnemyApproachingSpeed", &VideoBattle::EnemyApproachingSpeed)
        .Add("BossApproachingDuration", &VideoBattle::BossApproachingDuration)
        .Add("Bundle", &VideoBattle::Bundle);
}

VideoBattle::~VideoBattle() { _stage.Stop(); }

void VideoBattle::OnDestroy() {
    // Stopping comes first, so the laps and watches are already cancelled when the units are taken
    // off.
    _stage.Stop();
    // As in the battle: no unit fights on once its battle is gone.
    _stage.TakeUnitsOff();
}

Engine::Task<> VideoBattle::OnInitializeBattle() {
    _stage.SetUp();
    // The runner exists only after SetUp, and setting the damage before Run means the first fight
    // already has it.
    _stage.AbilityRunner()->SetDamage(static_cast<float>(_stage.Configs().AbilityDamage));
    co_await _stage.Run(GamePlay::BattleStage::Laps::Once);
}

std::shared_ptr<GamePlay::IStatsProvider> VideoBattle::HeroStats() {
    return std::make_shared<GamePlay::UnitStatsProvider>(_stage.Configs().PlayerConfig);
}

Engine::Task<> VideoBattle::Approach(GamePlay::IUnitViewModel& enemy, Engine::Vector3 position) {
    return enemy.MoveWithSpeed(position, EnemyApproachingSpeed);
}

void VideoBattle::Update() {
    const Engine::Input& input = Engine::Runtime::Current().Service<Engine::Input>();
    if (input.GetKeyUp(Engine::Key::F1)) FireAbility(MetaGame::AbilityType::ExplosiveShell);
    if (input.GetKeyUp(Engine::Key::F2)) FireAbility(MetaGame::AbilityType::LightningStrike);
    if (input.GetKeyUp(Engine::Key::F3)) FireAbility(MetaGame::AbilityType::MolotovCocktail);
    if (input.GetKeyUp(Engine::Key::F4)) FireAbility(MetaGame::AbilityType::KamikazeBots);
    // Before the field exists, between the fights and after the end there is no hero to hurt.
    if (input.GetKeyUp(Engine::Key::K) && _stage.Field()) {
        // The field may hold no hero; the local pointer keeps the unit alive through the call even
        // if the damage kills it.
        if (const std::shared_ptr<Unit> hero = _stage.Field()->Player().Value()) {
            hero->ViewModel->ReceiveDamage(KeyDamage);
        }
    }
    if (input.GetKeyUp(Engine::Key::L)) {
        // An unset effect gives null here, and the key then does nothing.
        if (Engine::ParticleEffect* effect = LevelUpVFX.TryGet()) {
            effect->GetTransform().SetLocalPosition({});
            effect->Play();
        }
    }
}

// Fills in only the config's Id; the damage was given to the runner in OnInitializeBattle.
void VideoBattle::FireAbility(MetaGame::AbilityType type) {
    if (!_stage.AbilityRunner()) return;
    Configs::AbilityConfig config;
    config.Id = MetaGame::ToStringId(type);
    const MetaGame::Ability ability(config, 1);
    _stage.AbilityRunner()->RunAbilityScenario(ability);
}

}  // namespace Pellmar::Video
