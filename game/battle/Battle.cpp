/*
 * Runs the battle scene as a set of coroutines around one shared GameField. OnInitializeBattle
 * fetches the services, builds the field and then alternates RunBattle and RunBossFight, with
 * Clear after each. The Create methods turn a config into a unit on a slot, add enemies to the
 * field and start a detached WatchEnemy for each. Fights and watches meet only in the field's
 * Enemies collection: a watch removes its dead unit, and the fight goes on once the collection is
 * empty. Code that resumes after a wait checks a copied stop token before it touches the battle
 * again.
 */
#include "game/battle/Battle.h"

#include <exception>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/TimeUnits.h"
#include "engine/di/DiContainer.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/tasks/OperationCanceledException.h"
#include "framework/mvvm/ILayoutFactory.h"
#include "framework/mvvm/IViewLogicFactory.h"
#include "framework/ui/IUIService.h"
#include "game/battle/IAbilityRunner.h"
#include "game/battle/UnitStatsProvider.h"
#include "game/battle/UnitViewLogic.h"
#include "game/battle/UnitViewModel.h"
#include "game/configs/LevelConfig.h"
#include "game/configs/UnitConfig.h"
#include "game/battle/CorpseDelay.h"
#include "game/metagame/IRewardService.h"
#include "game/metagame/Player.h"
#include "game/metagame/PlayerRepository.h"
#include "game/ui/BattleScreen.h"
#include "game/ui/BattleScreenViewModel.h"

namespace Pellmar::GamePlay {

namespace {

// Turns an unset scene reference into an exception that names the field: Require(Camera, "Camera")
// throws "The battle's Camera is not set."
template <class T>
T& Require(const Engine::ObjectRef<T>& reference, const char* field) {
    if (!reference.Exists()) throw Engine::Exception(std::string("The battle's ") + field + " is not set.");
    return reference.Get();
}

}  // namespace

// Lists the public data fields under their names. EnemyDied and the private members are left out,
// since they get their contents at run time.
void Battle::DescribeFields(Engine::FieldTable<Battle> fields) {
    fields.Add("PartyLayout", &Battle::PartyLayout)
        .Add("EnemiesPartyLayout", &Battle::EnemiesPartyLayout)
        .Add("Background", &Battle::Background)
        .Add("BattleZone", &Battle::BattleZone)
        .Add("StartGo", &Battle::StartGo)
        .Add("EndGo", &Battle::EndGo)
        .Add("LevelUpVFX", &Battle::LevelUpVFX)
        .Add("BackgroundScrollingSpeed", &Battle::BackgroundScrollingSpeed)
        .Add("ScrollingDuration", &Battle::ScrollingDuration)
        .Add("DeadEnemiesDestroyingDelay", &Battle::DeadEnemiesDestroyingDelay)
        .Add("EnemiesApproachingDuration", &Battle::EnemiesApproachingDuration)
        .Add("BossApproachingDuration", &Battle::BossApproachingDuration)
        .Add("Camera", &Battle::Camera)
        .Add("DifficultyMultiplayer", &Battle::DifficultyMultiplayer)
        .Add("Bundle", &Battle::Bundle);
}

// Covers a battle that is destroyed without OnDestroy having run. After OnDestroy _player is null,
// so the handler is not removed a second time.
Battle::~Battle() {
    _stop.Cancel();
    if (_player) _player->StatUpgraded().Remove(this, &Battle::OnStatUpgraded);
}

// Cancels first, so that the loop and the watches see the stop before the units are taken down.
void Battle::OnDestroy() {
    _stop.Cancel();
    if (_player) {
        _player->StatUpgraded().Remove(this, &Battle::OnStatUpgraded);
        _player.reset();
    }
    // The units fight on the field this battle owns: they must not outlive it fighting.
    if (_gameField) {
        // A failure here is logged and goes no further, so the rest of the teardown is not cut
        // short by it.
        try {
            if (const std::shared_ptr<GameField::Unit> hero = _gameField->Player().Value()) hero->DeInitialize();
            const std::vector<std::shared_ptr<GameField::Unit>> enemies = _gameField->Enemies().Items();
            for (const auto& enemy : enemies) enemy->DeInitialize();
        } catch (...) {
            Engine::Log::Error("The battle's units could not be taken off the field: " +
                               Engine::DescribeException(std::current_exception()));
        }
    }
}

int Battle::DelayMilliseconds(float seconds) { return Engine::SecondsToMilliseconds(seconds); }

// The returned task stays pending for as long as the battle runs, because the loop below has no
// exit but an exception. Whoever awaits it waits for the whole battle, not just for its set-up.
Engine::Task<> Battle::OnInitializeBattle() {
    // Copied into the coroutine's frame: after a wait the battle may be destroyed, and reading
    // _stop would then touch a dead object. The other methods that go on after a wait keep a copy
    // for the same reason.
    const Engine::CancellationToken stop = _stop.Token();
    Engine::DiContainer& container = Engine::DiContainer::Project();
    _viewLogicFactory = container.Resolve<Orvelt::MVVM::IViewLogicFactory>();
    _layoutFactory = container.Resolve<Orvelt::MVVM::ILayoutFactory>();
    _playerRepository = container.Resolve<MetaGame::IPlayerRepository>();
    _player = _playerRepository->Entity();
    if (!_player) throw Engine::Exception("The player repository holds no player.");
    _abilityRunner = container.Resolve<IAbilityRunner>();
    _rewardService = container.Resolve<MetaGame::IRewardService>();

    // Checks the six scene references before the first fight, which is why later code can use
    // Background without Require.
    _gameField = std::make_shared<GameField>(Require(PartyLayout, "PartyLayout"),
                                             Require(EnemiesPartyLayout, "EnemiesPartyLayout"),
                                             Require(Background, "Background"), Require(StartGo, "StartGo"),
                                             Require(EndGo, "EndGo"), Require(BattleZone, "BattleZone"));
    Background->Initialize();
    _player->StatUpgraded().Add(this, &Battle::OnStatUpgraded);
    // Comes after the field and the ability runner are set, as the screen's view model is given
    // this battle and the runner.
    InitializeUI(_player);
    Require(Camera, "Camera").GetGameObject().SetActive(true);

    try {
        // Clear runs between fights, so each one starts with no hero and no enemies on the field.
        // Any failure in a fight leaves the loop and faults the task.
        for (;;) {
            co_await RunBattle();
            stop.ThrowIfCancellationRequested();
            Clear();
            co_await RunBossFight();
            stop.ThrowIfCancellationRequested();
            Clear();
        }
    } catch (const Engine::OperationCanceledException&) {
        // The battle is gone; nothing of it may be touched any more.
        if (!stop.IsCancellationRequested()) throw;
    }
}

// One pass over the level's waves with a freshly created hero. The runner hears of the start
// before the hero exists and of the completion after the last wave is cleared; an exception or a
// stop skips the completion call.
Engine::Task<> Battle::RunBattle() {
    const Engine::CancellationToken stop = _stop.Token();
    _abilityRunner->OnBattleStart(_gameField);
    const Configs::LevelConfig& level = Configs().Level;
    Slot& heroSlot = HeroSlot();
    std::shared_ptr<GameField::Unit> hero = co_await CreatePlayer(_player, Configs().PlayerConfig.SkinId, &heroSlot);
    stop.ThrowIfCancellationRequested();
    _gameField->Player().SetValue(hero);
    hero->ViewModel->AllowAttack(true);
    co_await hero->Initialize();
    stop.ThrowIfCancellationRequested();

    // Waves may be absent; the battle then completes as soon as the hero is initialised.
    if (level.Waves) {
        for (const Configs::Wave& wave : *level.Waves) {
            co_await RunWave(wave);
            stop.ThrowIfCancellationRequested();
        }
    }
    _abilityRunner->OnBattleComplete();
}

// `wave` is held by reference across the waits, so it must outlive the task; RunBattle passes an
// element of the bundle's level. The enemies are created and initialised before the scene moves,
// then walk in together.
Engine::Task<> Battle::RunWave(const Configs::Wave& wave) {
    const Engine::CancellationToken stop = _stop.Token();
    // A unit that dies before the wave is done is still in this list and still gets the later
    // steps; its model ignores moves once it is dead.
    std::vector<UnitSlot> pairs;
    pairs = co_await CreateWave(wave);
    stop.ThrowIfCancellationRequested();
    // Holds the enemies' fire while they initialise and the scene moves. It is lifted below, just
    // before they start to walk, so they may attack on the way in.
    for (const UnitSlot& pair : pairs) pair.first->ViewModel->AllowAttack(false);
    std::vector<Engine::Task<>> initializing;
    initializing.reserve(pairs.size());
    for (const UnitSlot& pair : pairs) initializing.push_back(pair.first->Initialize());
    // The tasks are all started before this wait, so the units initialise side by side and the
    // wave goes on when the last is done.
    co_await Engine::WhenAll(std::move(initializing));
    stop.ThrowIfCancellationRequested();
    co_await MoveScene();
    stop.ThrowIfCancellationRequested();
    for (const UnitSlot& pair : pairs) pair.first->ViewModel->AllowAttack(true);
    std::vector<Engine::Task<>> approaching;
    approaching.reserve(pairs.size());
    for (const UnitSlot& pair : pairs) {
        // The unit was placed at the slot's start position by CreateEnemy; this walks it to the
        // slot's fighting position.
        approaching.push_back(pair.first->ViewModel->MoveTo(pair.second->Position().Position(), EnemiesApproachingDuration));
    }
    co_await Engine::WhenAll(std::move(approaching));
    stop.ThrowIfCancellationRequested();
    // The condition captures a plain pointer, as the one in WatchEnemy does. The field stays alive
    // through _gameField, which is not reset while the battle exists.
    GameField* field = _gameField.get();
    co_await Engine::WaitWhile([field] { return !field->Enemies().Empty(); }, stop);
}

// Unlike a wave, the scene moves before the enemy is created, so the boss is not on the field
// during the scroll. The fight gets its own new hero, since Clear took the last one off.
Engine::Task<> Battle::RunBossFight() {
    const Engine::CancellationToken stop = _stop.Token();
    _abilityRunner->OnBattleStart(_gameField);
    const Configs::LevelConfig& level = Configs().Level;
    // A level without a boss fight faults the battle's task here and ends the loop.
    if (!level.BossFight) throw Engine::Exception("The level '" + level.Id.value_or("") + "' has no boss fight.");
    Slot& heroSlot = HeroSlot();
    std::shared_ptr<GameField::Unit> hero = co_await CreatePlayer(_player, Configs().PlayerConfig.SkinId, &heroSlot);
    stop.ThrowIfCancellationRequested();
    co_await hero->Initialize();
    stop.ThrowIfCancellationRequested();
    // Has to come before MoveScene, which takes the hero from the field and throws if there is
    // none.
    _gameField->Player().SetValue(hero);
    hero->ViewModel->AllowAttack(true);
    co_await MoveScene();
    stop.ThrowIfCancellationRequested();
    UnitSlot boss;
    boss = co_await CreateBoss(*level.BossFight);
    stop.ThrowIfCancellationRequested();
    co_await boss.first->Initialize();
    stop.ThrowIfCancellationRequested();
    boss.first->ViewModel->AllowAttack(true);
    co_await boss.first->ViewModel->MoveTo(boss.second->Position().Position(), BossApproachingDuration);
    stop.ThrowIfCancellationRequested();
    GameField* field = _gameField.get();
    co_await Engine::WaitWhile([field] { return !field->Enemies().Empty(); }, stop);
    _abilityRunner->OnBattleComplete();
}

// Moves the hero and scrolls the background at the same time and ends when both are done. It needs
// no stop token of its own, as it touches nothing after the wait.
Engine::Task<> Battle::MoveScene() {
    const std::shared_ptr<GameField::Unit> hero = _gameField->Player().Value();
    if (!hero) throw Engine::Exception("The scene cannot move without a hero on the field.");
    Slot& slot = HeroSlot();
    std::vector<Engine::Task<>> moves;
    moves.reserve(2);
    moves.push_back(MoveHero(hero->ViewModel, slot.ForwardShiftPosition().Position(), slot.Position().Position()));
    moves.push_back(Background->Scroll(BackgroundScrollingSpeed, ScrollingDuration));
    co_await Engine::WhenAll(std::move(moves));
}

// Steps the hero forward and back in equal halves, so the whole move takes as long as the scroll:
// with ScrollingDuration 1.0 each half lasts 0.5 seconds. The hero is held by value and stays
// alive during the moves.
Engine::Task<> Battle::MoveHero(std::shared_ptr<IUnitViewModel> hero, Engine::Vector3 forward, Engine::Vector3 back) {
    const float half = ScrollingDuration * 0.5f;
    const Engine::CancellationToken stop = _stop.Token();
    co_await hero->MoveTo(forward, half);
    stop.ThrowIfCancellationRequested();
    co_await hero->MoveTo(back, half);
}

// Builds the view model, waits for the layout and then joins the two in a view logic. The key and
// the stats are taken by value, so the frame owns them during the wait. The unit is not yet on a
// slot or in the field; the callers see to that.
Engine::Task<std::shared_ptr<GameField::Unit>> Battle::CreateUnit(std::shared_ptr<IStatsProvider> statsProvider,
                                                                  std::string layoutKey, bool isPlayer) {
    const Engine::CancellationToken stop = _stop.Token();
    auto viewModel = std::make_shared<UnitViewModel>(std::move(statsProvider), *_gameField, isPlayer);
    Engine::ObjectRef<Orvelt::MVVM::Layout> layout = co_await _layoutFactory->Get(std::move(layoutKey));
    stop.ThrowIfCancellationRequested();
    std::shared_ptr<UnitViewLogic> viewLogic = _viewLogicFactory->Create<UnitViewLogic>(viewModel, layout);
    co_return std::make_shared<GameField::Unit>(viewModel, viewLogic);
}

Engine::Task<std::shared_ptr<GameField::Unit>> Battle::CreatePlayer(std::shared_ptr<IStatsProvider> statsProvider,
                                                                    std::string layoutKey, Slot* slot) {
    const Engine::CancellationToken stop = _stop.Token();
    std::shared_ptr<GameField::Unit> unit = co_await CreateUnit(std::move(statsProvider), std::move(layoutKey), true);
    stop.ThrowIfCancellationRequested();
    UnitViewLogic& view = ViewOf(*unit);
    view.SetLayoutParent(&slot->GetTransform(), slot->StartPosition().LocalPosition());
    // Hangs the effect from the new hero's layout so that it moves with the hero. Clear detaches
    // it again before the hero goes.
    Require(LevelUpVFX, "LevelUpVFX").GetTransform().SetParent(&view.UnitLayout().GetTransform(), true);
    co_return unit;
}

Engine::Task<std::shared_ptr<GameField::Unit>> Battle::CreateEnemy(std::shared_ptr<IStatsProvider> statsProvider,
                                                                   std::string layoutKey, Slot* slot) {
    const Engine::CancellationToken stop = _stop.Token();
    std::shared_ptr<GameField::Unit> unit = co_await CreateUnit(std::move(statsProvider), std::move(layoutKey), false);
    stop.ThrowIfCancellationRequested();
    ViewOf(*unit).SetLayoutParent(&slot->GetTransform(), slot->StartPosition().LocalPosition());
    co_return unit;
}

// Creates the enemies one after another, waiting for each layout in turn. An enemy id or slot id
// that is not found throws and so ends the battle's loop.
Engine::Task<std::vector<Battle::UnitSlot>> Battle::CreateWave(const Configs::Wave& wave) {
    const Engine::CancellationToken stop = _stop.Token();
    std::vector<UnitSlot> pairs;
    for (const Configs::EnemySlotPair& pair : wave.EnemySlotPairs) {
        const Configs::UnitConfig& config = EnemyConfig(pair.EnemyId);
        const std::shared_ptr<IStatsProvider> stats = std::make_shared<UnitStatsProvider>(config);
        Slot& slot = EnemySlot(pair.SlotId);
        std::shared_ptr<GameField::Unit> unit = co_await CreateEnemy(stats, config.SkinId, &slot);
        stop.ThrowIfCancellationRequested();
        pairs.emplace_back(unit, &slot);
        // The unit is added before its watch starts, because the watch is what removes it from
        // this collection.
        _gameField->Enemies().Add(unit);
        // Not awaited: the watch outlasts this method and may still run when the wave is over. It
        // therefore gets its own copies of the unit, the reward id and the token.
        Engine::Forget(WatchEnemy(unit, config.RewardForKill, false, stop));
    }
    co_return pairs;
}

Engine::Task<Battle::UnitSlot> Battle::CreateBoss(const Configs::BossFight& bossFight) {
    const Engine::CancellationToken stop = _stop.Token();
    const Configs::UnitConfig& config = EnemyConfig(bossFight.EnemyId);
    const std::shared_ptr<IStatsProvider> stats = std::make_shared<UnitStatsProvider>(config);
    // The boss's slot is fixed, while wave enemies name theirs in the config.
    Slot& slot = EnemySlot("0");
    std::shared_ptr<GameField::Unit> unit = co_await CreateEnemy(stats, config.SkinId, &slot);
    stop.ThrowIfCancellationRequested();
    _gameField->Enemies().Add(unit);
    Engine::Forget(WatchEnemy(unit, config.RewardForKill, true, stop));
    co_return UnitSlot(unit, &slot);
}

// Follows one enemy from creation until it is taken down. A stop of the battle ends the watch
// quietly; a cancellation from elsewhere is passed on.
Engine::Task<> Battle::WatchEnemy(std::shared_ptr<GameField::Unit> unit, std::string rewardId, bool isBoss,
                                  Engine::CancellationToken stop) {
    try {
        // The frame's own `unit` keeps it alive; the condition must not hold a shared_ptr, since
        // this compiler destroys a converted lambda in a co_await expression twice.
        const GameField::Unit* watched = unit.get();
        co_await Engine::WaitWhile([watched] { return watched->ViewModel->IsAlive(); }, stop);
        // The boss leaves no body: it is taken down at once and removed from the field, so Clear
        // does not take it down again.
        if (isBoss) {
            unit->DeInitialize();
            _gameField->Enemies().Remove(unit);
            PayReward(rewardId);
            co_return;
        }
        HandleWaveEnemyDeath(unit, rewardId);
        // The unit has already left Enemies, so the next wave may begin while the body still lies
        // there. Clear does not see it any more, and this watch has to take it down itself.
        co_await Engine::Delay(CorpseDelayMilliseconds(DeadEnemiesDestroyingDelay), stop);
        unit->DeInitialize();
    } catch (const Engine::OperationCanceledException&) {
        if (!stop.IsCancellationRequested()) throw;
    }
}

// Handlers and the reward come before the removal, so when the last enemy's removal lets the wave
// end, its kill has been dealt with.
void Battle::HandleWaveEnemyDeath(const std::shared_ptr<GameField::Unit>& unit, const std::string& rewardId) {
    // A failing notice or reward must not leave the body on the field and the wave waiting for
    // ever: it is logged and the unit is taken off as usual.
    try {
        if (!EnemyDied.Empty()) EnemyDied.Raise(unit);
    } catch (...) {
        Engine::Log::Error("An EnemyDied handler failed: " + Engine::DescribeException(std::current_exception()));
    }
    PayReward(rewardId);
    _gameField->Enemies().Remove(unit);
    // The body now hangs from the background instead of its slot, so it travels with the
    // background and leaves the slot to later enemies.
    ViewOf(*unit).SetLayoutParent(&Background->GetTransform());
}

void Battle::PayReward(const std::string& rewardId) {
    try {
        _rewardService->ApplyReward(rewardId);
    } catch (...) {
        Engine::Log::Error("The kill reward '" + rewardId + "' could not be paid: " +
                           Engine::DescribeException(std::current_exception()));
    }
}

// Called once per scene, not per fight, so the same view model serves all later battles and boss
// fights.
void Battle::InitializeUI(const std::shared_ptr<MetaGame::Player>& player) {
    _screenViewModel = std::make_shared<UI::BattleScreenViewModel>(player, *this, _abilityRunner);
    const auto uiService = Engine::DiContainer::Project().Resolve<Orvelt::UISystem::IUIService>();
    // Not kept and not awaited: the screen opens on its own and stays for the scene's life.
    (void)uiService->Open<UI::BattleScreen>(_screenViewModel, std::string("BattleScreenLayout"));
}

void Battle::Clear() {
    // Detached first: the effect hangs from the hero's layout, which must not take it along when
    // the hero is de-initialised.
    Require(LevelUpVFX, "LevelUpVFX").GetTransform().SetParent(nullptr, true);
    if (const std::shared_ptr<GameField::Unit> hero = _gameField->Player().Value()) hero->DeInitialize();
    // A copy: de-initialising touches nothing of the collection, but stays safe if it ever does.
    const std::vector<std::shared_ptr<GameField::Unit>> enemies = _gameField->Enemies().Items();
    for (const auto& enemy : enemies) enemy->DeInitialize();
    _gameField->Player().SetValue(nullptr);
    _gameField->Enemies().Clear();
}

// The effect's parent is the current hero's layout, so a local position of zero puts it at the
// hero's origin before it plays.
void Battle::OnStatUpgraded() {
    Engine::ParticleEffect& effect = Require(LevelUpVFX, "LevelUpVFX");
    effect.GetTransform().SetLocalPosition({0.0f, 0.0f, 0.0f});
    effect.Play();
}

const Video::ConfigBundle& Battle::Configs() const {
    if (!Bundle || !Bundle->ConfigBundle) throw Engine::Exception("The battle has no config bundle.");
    return *Bundle->ConfigBundle;
}

// Searches in list order and skips configs without an id; with duplicate ids the first one wins.
// The reference points into the bundle, so it holds only as long as the bundle does.
const Configs::UnitConfig& Battle::EnemyConfig(const std::string& enemyId) const {
    for (const Configs::UnitConfig& config : Configs().Enemies) {
        if (config.Id && *config.Id == enemyId) return config;
    }
    throw Engine::Exception("The config bundle has no enemy config with id: " + enemyId);
}

// Unset slot references are passed over, and the first slot with a matching id is taken.
Slot& Battle::EnemySlot(const std::string& slotId) const {
    for (const Engine::ObjectRef<Slot>& slot : Require(EnemiesPartyLayout, "EnemiesPartyLayout").Slots()) {
        if (slot.Exists() && slot->Id() == slotId) return slot.Get();
    }
    throw Engine::Exception("The enemies' party has no slot with id: " + slotId);
}

Slot& Battle::HeroSlot() const {
    const auto slots = Require(PartyLayout, "PartyLayout").Slots();
    if (slots.empty()) throw Engine::Exception("The hero's party has no slot.");
    return slots.front().Get();
}

// Guards the units that come without a view logic; those made by CreateUnit are given one.
UnitViewLogic& Battle::ViewOf(const GameField::Unit& unit) const {
    if (!unit.ViewLogic) throw Engine::Exception("The unit has no unit view.");
    return *unit.ViewLogic;
}

}  // namespace Pellmar::GamePlay
