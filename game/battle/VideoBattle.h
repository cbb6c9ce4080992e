#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/effects/ParticleEffect.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "framework/mvvm/ILayoutFactory.h"
#include "framework/mvvm/IViewLogicFactory.h"
#include "game/battle/BattleEntry.h"
#include "game/battle/GameField.h"
#include "game/battle/IAbilityRunner.h"
#include "game/battle/PartyLayout.h"
#include "game/battle/ScrollingBackground.h"
#include "game/battle/Slot.h"
#include "game/metagame/AbilityType.h"

namespace Pellmar::Video {

// A battle scene played by itself, once: every wave of the bundle's level, then the boss fight,
// with the hero's values from the bundle's player config and no progression, rewards or screen.
// The person at the keyboard drives it by key releases: F1-F4 fire the explosive shell,
// lightning strike, Molotov cocktail and kamikaze bots (no cooldown); K deals 1000 damage to the
// hero on the field; L replays the level-up effect. Nobody attacks in the boss fight, so the boss
// falls only to abilities. Its initialise phase ends after the boss fight.
class VideoBattle final : public GamePlay::BattleEntry {
public:
    static constexpr std::string_view SerializedName = "Pellmar.Video.VideoBattle";
    // Damage of K to the hero.
    static constexpr float KeyDamage = 1000.0f;

    static void DescribeFields(Engine::FieldTable<VideoBattle> fields);
    ~VideoBattle() override;

    // Editor-set.
    Engine::ObjectRef<GamePlay::PartyLayout> PartyLayout;
    Engine::ObjectRef<GamePlay::PartyLayout> EnemiesPartyLayout;
    Engine::ObjectRef<GamePlay::ScrollingBackground> Background;
    Engine::ObjectRef<Engine::BoxCollider2D> BattleZone;
    Engine::ObjectRef<Engine::GameObject> StartGo;
    Engine::ObjectRef<Engine::GameObject> EndGo;
    Engine::ObjectRef<Engine::ParticleEffect> LevelUpVFX;
    // World units per second of the background during a scene move.
    float BackgroundScrollingSpeed = 2.0f;
    // Seconds of a scene move.
    float ScrollingDuration = 1.0f;
    // Seconds between a wave enemy's death and its removal from the picture.
    float DeadEnemiesDestroyingDelay = 1.0f;
    // World units per second at which wave enemies walk to their slots; at 0 or below they are
    // put on their slots at once.
    float EnemyApproachingSpeed = 1.0f;
    // Seconds the boss takes to walk to its slot.
    float BossApproachingDuration = 1.5f;
    std::shared_ptr<GamePlay::BattleBundle> Bundle;

    // The battlefield, once the initialise phase has built it; null before.
    const std::shared_ptr<GamePlay::GameField>& GameField() const { return _gameField; }

protected:
    const std::shared_ptr<GamePlay::BattleBundle>& BattleBundle() const override { return Bundle; }
    Engine::Task<> OnInitializeBattle() override;
    // The keyboard poll.
    void Update() override;
    void OnDestroy() override;

private:
    using Unit = GamePlay::GameFieldUnit;
    using UnitSlot = std::pair<std::shared_ptr<Unit>, Engine::ObjectRef<GamePlay::Slot>>;

    Engine::Task<> RunBattle();
    Engine::Task<> RunBossFight();
    Engine::Task<> MoveScene();
    Engine::Task<std::shared_ptr<Unit>> CreateUnit(const Configs::UnitConfig& config, bool isPlayer);
    Engine::Task<std::shared_ptr<Unit>> CreatePlayer(GamePlay::Slot& slot);
    Engine::Task<std::shared_ptr<Unit>> CreateEnemy(const Configs::UnitConfig& config, GamePlay::Slot& slot);
    Engine::Task<std::vector<UnitSlot>> CreateWave(const Configs::Wave& wave);
    Engine::Task<UnitSlot> CreateBoss(const Configs::BossFight& bossFight);
    void Clear();
    void FireAbility(MetaGame::AbilityType type);

    const Video::ConfigBundle& BundleConfigs() const;
    GamePlay::Slot& HeroSlot() const;
    const Configs::UnitConfig& EnemyConfig(const std::string& id) const;
    GamePlay::Slot& EnemySlot(const std::string& id) const;

    static Engine::Task<> WatchWaveEnemy(std::shared_ptr<GamePlay::GameField> gameField, std::shared_ptr<Unit> unit,
                                         int destroyingDelay, Engine::CancellationToken stop);
    static Engine::Task<> WatchBoss(std::shared_ptr<GamePlay::GameField> gameField, std::shared_ptr<Unit> unit,
                                    Engine::CancellationToken stop);

    std::shared_ptr<GamePlay::GameField> _gameField;
    std::shared_ptr<Orvelt::MVVM::IViewLogicFactory> _viewLogicFactory;
    std::shared_ptr<Orvelt::MVVM::ILayoutFactory> _layoutFactory;
    std::shared_ptr<GamePlay::IAbilityRunner> _abilityRunner;
    // Cancelled when the video battle goes: its flows stop at their next wait.
    Engine::CancellationSource _stop;
};

}  // namespace Pellmar::Video
