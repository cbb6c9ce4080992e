/*
 * Plays the fights of a battle scene as a chain of coroutines. SetUp must come before Run, which
 * plays the waves and then a boss fight, clearing the field after each. Both phases put units on
 * the shared GameField and wait until its Enemies are gone; the unawaited WatchEnemy flows take
 * dead enemies out and so let the phase go on. What differs between games is asked of the Rules.
 * One stop token ends the flows once the stage is stopped or destroyed.
 */
#include "game/battle/scenes/BattleStage.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/di/DiContainer.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/CheckedAwait.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/tasks/OperationCanceledException.h"
#include "engine/tasks/RecycledTaskList.h"
#include "framework/mvvm/ILayoutFactory.h"
#include "framework/mvvm/IViewLogicFactory.h"
#include "game/battle/IAbilityRunner.h"
#include "game/battle/scenes/ConfigBundle.h"
#include "game/battle/scenes/CorpseDelay.h"
#include "game/battle/units/UnitStatsProvider.h"
#include "game/battle/units/UnitViewLogic.h"
#include "game/battle/units/UnitViewModel.h"
#include "game/configs/LevelConfig.h"
#include "game/configs/UnitConfig.h"

namespace Pellmar::GamePlay {

using Engine::CheckedAwait;

// Only stores its arguments: Battle passes itself as fields and rules while still being
// constructed, so neither may be used here.
BattleStage::BattleStage(std::string owner, const BattleStageFields& fields, Rules& rules)
    : _owner(std::move(owner)), _fields(fields), _rules(rules) {}

// Flows may still be waiting when the stage goes. They hold their own copies of the token and see
// the cancellation there, without reading the stage.
BattleStage::~BattleStage() { _stop.Cancel(); }

void BattleStage::Stop() { _stop.Cancel(); }

void BattleStage::SetUp() {
    Engine::DiContainer& container = Engine::DiContainer::Project();
    _viewLogicFactory = container.Resolve<Orvelt::MVVM::IViewLogicFactory>();
    _layoutFactory = container.Resolve<Orvelt::MVVM::ILayoutFactory>();
    _abilityRunner = container.Resolve<IAbilityRunner>();
    _gameField = std::make_shared<GameField>(
        Require(_fields.PartyLayout, "PartyLayout"), Require(_fields.EnemiesPartyLayout, "EnemiesPartyLayout"),
        Require(_fields.Background, "Background"), Require(_fields.StartGo, "StartGo"), Require(_fields.EndGo, "EndGo"),
        Require(_fields.BattleZone, "BattleZone"));
    // Comes after the Require calls, so a missing reference throws before any tile is created, and
    // before the first Scroll, which needs the measured width.
    _fields.Background->Initialize();
}

Engine::Task<> BattleStage::Run(Laps laps) {
    const Engine::CancellationToken stop = _stop.Token();
    try {
        do {
            co_await CheckedAwait(RunBattle(), stop);
            // Takes the hero and the level-up effect off, because the next phase creates a hero of
            // its own.
            Clear();
            co_await CheckedAwait(RunBossFight(), stop);
            Clear();
        } while (laps == Laps::Endless);
    } catch (const Engine::OperationCanceledException&) {
        // The battle is gone; nothing of it may be touched any more.
        if (!stop.IsCancellationRequested()) throw;
    }
}

// Shuts the units down without emptying the field. A failure is logged rather than thrown, since
// Battle calls this while being destroyed.
void BattleStage::TakeUnitsOff() {
    if (!_gameField) return;
    try {
        if (const std::shared_ptr<Unit> hero = _gameField->Player().Value()) hero->DeInitialize();
        const std::vector<std::shared_ptr<Unit>> enemies = _gameField->Enemies().Items();
        for (const auto& enemy : enemies) enemy->DeInitialize();
    } catch (...) {
        Engine::Log::Error("The " + _owner + "'s units could not be taken off the field: " +
                           Engine::DescribeException(std::current_exception()));
    }
}

Engine::Task<> BattleStage::RunBattle() {
    const Engine::CancellationToken stop = _stop.Token();
    _abilityRunner->OnBattleStart(_gameField);
    const Configs::LevelConfig& level = Configs().Level;
    std::shared_ptr<Unit> hero = co_await CheckedAwait(CreatePlayer(HeroSlot()), stop);
    // The hero is on the field before it is initialised; RunBossFight does these two steps the
    // other way round.
    _gameField->Player().SetValue(hero);
    hero->ViewModel->AllowAttack(true);
    co_await CheckedAwait(hero->Initialize(), stop);

    if (level.Waves) {
        for (const Configs::Wave& wave : *level.Waves) co_await CheckedAwait(RunWave(wave), stop);
    }
    _abilityRunner->OnBattleComplete();
}

Engine::Task<> BattleStage::RunWave(const Configs::Wave& wave) {
    const Engine::CancellationToken stop = _stop.Token();
    // A unit that dies before the wave is done is still in this list and still gets the later
    // steps; its model ignores moves once it is dead.
    UnitSlots pairs = co_await CheckedAwait(CreateWave(wave), stop);
    // Attacks stay off while the units are initialised and the scene moves, and are allowed just
    // before the walk, so enemies may fight on the way to their slots.
    for (const UnitSlot& pair : pairs) pair.first->ViewModel->AllowAttack(false);
    Engine::RecycledTaskList initializing;
    initializing.reserve(pairs.size());
    // The tasks are collected before the wait, so the units initialise side by side and the wait
    // lasts as long as the slowest.
    for (const UnitSlot& pair : pairs) initializing.push_back(pair.first->Initialize());
    co_await CheckedAwait(Engine::WhenAll(std::move(initializing)), stop);
    co_await CheckedAwait(MoveScene(), stop);
    for (const UnitSlot& pair : pairs) pair.first->ViewModel->AllowAttack(true);
    Engine::RecycledTaskList approaching;
    approaching.reserve(pairs.size());
    for (const UnitSlot& pair : pairs) {
        approaching.push_back(_rules.Approach(*pair.first->ViewModel, pair.second->Position().Position()));
    }
    co_await CheckedAwait(Engine::WhenAll(std::move(approaching)), stop);
    // Reaching the slots does not end the wave: it ends when WatchEnemy has removed the last
    // enemy, which may already have happened during the walk.
    co_await WaitForEmptyField(stop);
}

Engine::Task<> BattleStage::RunBossFight() {
    const Engine::CancellationToken stop = _stop.Token();
    _abilityRunner->OnBattleStart(_gameField);
    const Configs::LevelConfig& level = Configs().Level;
    if (!level.BossFight) throw Engine::Exception("The level '" + level.Id.value_or("") + "' has no boss fight.");
    const bool attacks = _rules.AttacksInBossFight();
    std::shared_ptr<Unit> hero = co_await CheckedAwait(CreatePlayer(HeroSlot()), stop);
    co_await CheckedAwait(hero->Initialize(), stop);
    _gameField->Player().SetValue(hero);
    if (attacks) hero->ViewModel->AllowAttack(true);
    // The scene moves with the hero alone: unlike a wave's enemies, the boss is created only after
    // the scrolling.
    co_await CheckedAwait(MoveScene(), stop);
    UnitSlot boss = co_await CheckedAwait(CreateBoss(*level.BossFight), stop);
    co_await CheckedAwait(boss.first->Initialize(), stop);
    if (attacks) boss.first->ViewModel->AllowAttack(true);
    co_await CheckedAwait(
        boss.first->ViewModel->MoveTo(boss.second->Position().Position(), _fields.BossApproachingDuration), stop);
    co_await WaitForEmptyField(stop);
    _abilityRunner->OnBattleComplete();
}

Engine::Task<> BattleStage::WaitForEmptyField(Engine::CancellationToken stop) const {
    // A plain pointer: this compiler destroys a converted lambda in a co_await expression twice,
    // so a captured shared_ptr would be released once too often.
    const GameField* field = _gameField.get();
    co_await Engine::WaitWhile([field] { return !field->Enemies().Empty(); }, stop);
}

Engine::Task<> BattleStage::MoveScene() {
    const std::shared_ptr<Unit> hero = _gameField->Player().Value();
    if (!hero) throw Engine::Exception("The scene cannot move without a hero on the field.");
    Slot& slot = HeroSlot();
    Engine::RecycledTaskList moves;
    moves.reserve(2);
    // Both moves last ScrollingDuration: with 2 seconds the hero steps forward for 1 and back for
    // 1 while the background scrolls for 2.
    moves.push_back(MoveHero(hero->ViewModel, slot.ForwardShiftPosition().Position(), slot.Position().Position()));
    moves.push_back(
        Require(_fields.Background, "Background").Scroll(_fields.BackgroundScrollingSpeed, _fields.ScrollingDuration));
    co_await Engine::WhenAll(std::move(moves));
}

Engine::Task<> BattleStage::MoveHero(std::shared_ptr<IUnitViewModel> hero, Engine::Vector3 forward,
                                     Engine::Vector3 back) {
    // Worked out before the first wait, so that the stage's fields are not read again after it.
    const float half = _fields.ScrollingDuration * 0.5f;
    const Engine::CancellationToken stop = _stop.Token();
    co_await CheckedAwait(hero->MoveTo(forward, half), stop);
    co_await hero->MoveTo(back, half);
}

// Parameters are taken by value, because the coroutine may outlast its caller's arguments. The
// view logic is made last, since it needs both the view model and the fetched layout.
Engine::Task<std::shared_ptr<BattleStage::Unit>> BattleStage::CreateUnit(std::shared_ptr<IStatsProvider> statsProvider,
                                                                         std::string layoutKey, bool isPlayer) {
    const Engine::CancellationToken stop = _stop.Token();
    // A unit's objects are made for every unit of every wave: their blocks are recycled.
    auto viewModel = Engine::MakeRecycled<UnitViewModel>(std::move(statsProvider), *_gameField, isPlayer);
    Engine::ObjectRef<Orvelt::MVVM::Layout> layout =
        co_await CheckedAwait(_layoutFactory->Get(std::move(layoutKey)), stop);
    std::shared_ptr<UnitViewLogic> viewLogic = _viewLogicFactory->Create<UnitViewLogic>(viewModel, layout);
    co_return Engine::MakeRecycled<Unit>(viewModel, viewLogic);
}

Engine::Task<std::shared_ptr<BattleStage::Unit>> BattleStage::CreatePlayer(Engine::ObjectRef<Slot> slot) {
    const Engine::CancellationToken stop = _stop.Token();
    std::shared_ptr<Unit> unit =
        co_await CheckedAwait(CreateUnit(_rules.HeroStats(), Configs().PlayerConfig.SkinId, true), stop);
    UnitViewLogic& view = ViewOf(*unit);
    view.SetLayoutParent(&slot->GetTransform(), slot->StartPosition().LocalPosition());
    // Hangs the effect on the hero's layout so that it follows the hero; Clear must take it off
    // again before the hero goes. Rules without an effect return null.
    if (Engine::ParticleEffect* effect = _rules.LevelUpEffect()) {
        effect->GetTransform().SetParent(&view.UnitLayout().GetTransform(), true);
    }
    co_return unit;
}

Engine::Task<std::shared_ptr<BattleStage::Unit>> BattleStage::CreateEnemy(const Configs::UnitConfig& config,
                                                                          Engine::ObjectRef<Slot> slot) {
    const Engine::CancellationToken stop = _stop.Token();
    const std::shared_ptr<IStatsProvider> stats = Engine::MakeRecycled<UnitStatsProvider>(config);
    std::shared_ptr<Unit> unit = co_await CheckedAwait(CreateUnit(stats, config.SkinId, false), stop);
    ViewOf(*unit).SetLayoutParent(&slot->GetTransform(), slot->StartPosition().LocalPosition());
    co_return unit;
}

// Creates the enemies one by one in config order, each on the field and watched before the next is
// made. An unknown enemy or slot id throws and ends the wave.
Engine::Task<BattleStage::UnitSlots> BattleStage::CreateWave(const Configs::Wave& wave) {
    const Engine::CancellationToken stop = _stop.Token();
    UnitSlots pairs;
    pairs.reserve(wave.EnemySlotPairs.size());
    for (const Configs::EnemySlotPair& pair : wave.EnemySlotPairs) {
        const Configs::UnitConfig& config = EnemyConfig(pair.EnemyId);
        const Engine::ObjectRef<Slot> slot(EnemySlot(pair.SlotId));
        std::shared_ptr<Unit> unit = co_await CheckedAwait(CreateEnemy(config, slot), stop);
        pairs.emplace_back(unit, slot);
        _gameField->Enemies().Add(unit);
        // Started after Add, since the watch ends by removing the unit. It is not awaited: it runs
        // beside the wave until the enemy dies or the stage stops.
        Engine::Forget(WatchEnemy(unit, config.RewardForKill, false, stop));
    }
    co_return pairs;
}

Engine::Task<BattleStage::UnitSlot> BattleStage::CreateBoss(const Configs::BossFight& bossFight) {
    const Engine::CancellationToken stop = _stop.Token();
    const Configs::UnitConfig& config = EnemyConfig(bossFight.EnemyId);
    const Engine::ObjectRef<Slot> slot(EnemySlot("0"));
    std::shared_ptr<Unit> unit = co_await CheckedAwait(CreateEnemy(config, slot), stop);
    _gameField->Enemies().Add(unit);
    Engine::Forget(WatchEnemy(unit, config.RewardForKill, true, stop));
    co_return UnitSlot(unit, slot);
}

// Waits for one enemy's death and then takes it off the field. Removing it from Enemies is what
// lets WaitForEmptyField finish, so a path that leaves the unit there would hold up the phase for
// good.
Engine::Task<> BattleStage::WatchEnemy(std::shared_ptr<Unit> unit, std::string rewardId, bool isBoss,
                                       Engine::CancellationToken stop) {
    try {
        // The frame's own `unit` keeps its model alive; the condition holds a plain pointer (see
        // WaitForEmptyField), to the model itself: asked every frame, one hop less.
        const IUnitViewModel* watched = unit->ViewModel.get();
        co_await Engine::WaitWhile([watched] { return watched->IsAlive(); }, stop);
        if (isBoss) {
            // A boss leaves at once, with no delay for a body, and its reward is reported last.
            unit->DeInitialize();
            _gameField->Enemies().Remove(unit);
            _rules.OnBossDied(rewardId);
            co_return;
        }
        // The rule hears of the death while the unit is still among the Enemies. Removal comes
        // before the delay, so the next wave need not wait for the body to vanish.
        _rules.OnWaveEnemyDied(unit, rewardId);
        _gameField->Enemies().Remove(unit);
        // Moves the body under the parent the rules name, such as Battle's background, with which
        // it then scrolls; null leaves it where it is.
        if (Engine::Transform* parent = _rules.CorpseParent()) ViewOf(*unit).SetLayoutParent(parent);
        co_await Engine::Delay(CorpseDelayMilliseconds(_fields.DeadEnemiesDestroyingDelay), stop);
        unit->DeInitialize();
    } catch (const Engine::OperationCanceledException&) {
        // Cancellation by the stage ends the watch quietly; any other is passed on.
        if (!stop.IsCancellationRequested()) throw;
    }
}

void BattleStage::Clear() {
    // Detached before the hero goes, because the effect is a child of the hero's layout and the
    // next hero needs it again.
    if (Engine::ParticleEffect* effect = _rules.LevelUpEffect()) effect->GetTransform().SetParent(nullptr, true);
    if (const std::shared_ptr<Unit> hero = _gameField->Player().Value()) hero->DeInitialize();
    // A copy: de-initialising touches nothing of the collection, but stays safe if it ever does.
    const std::vector<std::shared_ptr<Unit>> enemies = _gameField->Enemies().Items();
    for (const auto& enemy : enemies) enemy->DeInitialize();
    _gameField->Player().SetValue(nullptr);
    _gameField->Enemies().Clear();
}

const Video::ConfigBundle& BattleStage::Configs() const {
    if (!_fields.Bundle || !_fields.Bundle->ConfigBundle) {
        throw Engine::Exception("The " + _owner + " has no config bundle.");
    }
    return *_fields.Bundle->ConfigBundle;
}

const Configs::UnitConfig& BattleStage::EnemyConfig(const std::string& enemyId) const {
    for (const Configs::UnitConfig& config : Configs().Enemies) {
        // Entries without an Id are passed over, and with duplicate ids the first one wins.
        if (config.Id && *config.Id == enemyId) return config;
    }
    throw Engine::Exception("The config bundle has no enemy config with id: " + enemyId);
}

Slot& BattleStage::EnemySlot(const std::string& slotId) const {
    for (const Engine::ObjectRef<Slot>& slot : Require(_fields.EnemiesPartyLayout, "EnemiesPartyLayout").Slots()) {
        // Exists is asked first, because reading an empty or destroyed entry would throw and keep
        // the slots after it from being found.
        if (slot.Exists() && slot->Id() == slotId) return slot.Get();
    }
    throw Engine::Exception("The enemies' party has no slot with id: " + slotId);
}

Slot& BattleStage::HeroSlot() const {
    const auto slots = Require(_fields.PartyLayout, "PartyLayout").Slots();
    if (slots.empty()) throw Engine::Exception("The hero's party has no slot.");
    return slots.front().Get();
}

UnitViewLogic& BattleStage::ViewOf(const Unit& unit) const {
    if (!unit.ViewLogic) throw Engine::Exception("The unit has no unit view.");
    return *unit.ViewLogic;
}

// Builds the shared message from the owner's name: "battle" and "Camera" give "The battle's Camera
// is not set."
void BattleStage::ThrowNotSet(const char* field) const {
    throw Engine::Exception("The " + _owner + "'s " + field + " is not set.");
}

}  // namespace Pellmar::GamePlay
