#include "game/battle/scenes/Battle.h"

#include <exception>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TimeUnits.h"
#include "engine/di/DiContainer.h"
#include "engine/scene/FieldCodecs.h"
#include "framework/ui/IUIService.h"
#include "game/battle/IAbilityRunner.h"
#include "game/metagame/IRewardService.h"
#include "game/metagame/Player.h"
#include "game/metagame/PlayerRepository.h"
#include "game/ui/BattleScreen.h"
#include "game/ui/BattleScreenViewModel.h"

namespace Pellmar::GamePlay {

void Battle::DescribeFields(Engine::FieldTable<Battle> fields) {
    DescribeLeadingFields(fields);
    fields.Add("EnemiesApproachingDuration", &Battle::EnemiesApproachingDuration)
        .Add("BossApproachingDuration", &Battle::BossApproachingDuration)
        .Add("Camera", &Battle::Camera)
        .Add("DifficultyMultiplayer", &Battle::DifficultyMultiplayer)
        .Add("Bundle", &Battle::Bundle);
}

Battle::~Battle() {
    _stage.Stop();
    // The screen may hold its view model longer than the battle: it stops relaying now.
    if (_screenViewModel) _screenViewModel->Dispose();
    if (_player) _player->StatUpgraded().Remove(this, &Battle::OnStatUpgraded);
}

void Battle::OnDestroy() {
    _stage.Stop();
    if (_player) {
        _player->StatUpgraded().Remove(this, &Battle::OnStatUpgraded);
        _player.reset();
    }
    // The units fight on the field this battle owns: they must not outlive it fighting.
    _stage.TakeUnitsOff();
}

int Battle::DelayMilliseconds(float seconds) { return Engine::SecondsToMilliseconds(seconds); }

Engine::Task<> Battle::OnInitializeBattle() {
    Engine::DiContainer& container = Engine::DiContainer::Project();
    _playerRepository = container.Resolve<MetaGame::IPlayerRepository>();
    _player = _playerRepository->Entity();
    if (!_player) throw Engine::Exception("The player repository holds no player.");
    _stage.SetUp();
    _rewardService = container.Resolve<MetaGame::IRewardService>();
    _player->StatUpgraded().Add(this, &Battle::OnStatUpgraded);
    InitializeUI(_player);
    _stage.Require(Camera, "Camera").GetGameObject().SetActive(true);
    co_await _stage.Run(BattleStage::Laps::Endless);
}

std::shared_ptr<IStatsProvider> Battle::HeroStats() { return _player; }

Engine::ParticleEffect* Battle::LevelUpEffect() { return &_stage.Require(LevelUpVFX, "LevelUpVFX"); }

Engine::Task<> Battle::Approach(IUnitViewModel& enemy, Engine::Vector3 position) {
    return enemy.MoveTo(position, EnemiesApproachingDuration);
}

void Battle::OnWaveEnemyDied(const std::shared_ptr<GameField::Unit>& unit, const std::string& rewardId) {
    // A failing notice or reward must not leave the body on the field and the wave waiting for
    // ever: it is logged and the unit is taken off as usual.
    try {
        if (!_enemyDied.Empty()) _enemyDied.Raise(unit);
    } catch (...) {
        Engine::Log::Error("An EnemyDied handler failed: " + Engine::DescribeException(std::current_exception()));
    }
    PayReward(rewardId);
}

Engine::Transform* Battle::CorpseParent() { return &Background->GetTransform(); }

void Battle::PayReward(const std::string& rewardId) {
    try {
        _rewardService->ApplyReward(rewardId);
    } catch (...) {
        Engine::Log::Error("The kill reward '" + rewardId +
                           "' could not be paid: " + Engine::DescribeException(std::current_exception()));
    }
}

void Battle::InitializeUI(const std::shared_ptr<MetaGame::Player>& player) {
    _screenViewModel = std::make_shared<UI::BattleScreenViewModel>(player, _enemyDied, _stage.AbilityRunner());
    const auto uiService = Engine::DiContainer::Project().Resolve<Orvelt::UISystem::IUIService>();
    // Not kept and not awaited: the screen opens on its own and stays for the scene's life.
    (void)uiService->Open<UI::BattleScreen>(_screenViewModel, std::string("BattleScreenLayout"));
}

void Battle::OnStatUpgraded() {
    Engine::ParticleEffect& effect = _stage.Require(LevelUpVFX, "LevelUpVFX");
    effect.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    effect.Play();
}

}  // namespace Pellmar::GamePlay
