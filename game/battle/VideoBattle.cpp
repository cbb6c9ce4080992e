/*
 * Runs a battle from a config bundle: the level's waves one after another, then a boss fight with
 * a new hero. One chain of coroutines drives it, and a fight moves on when the field's enemy list
 * is empty. That list is emptied by the watcher started for each enemy, not by the fight itself.
 * The stop source ends the chain and the watchers when the object goes, so code resuming from a
 * wait has to check the token before it touches members. Key presses in Update act on whatever
 * hero and fight are current.
 */
#include "game/battle/VideoBattle.h"

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/core/TimeUnits.h"
#include "engine/di/DiContainer.h"
#include "engine/input/Input.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/tasks/OperationCanceledException.h"
#include "game/battle/CorpseDelay.h"
#include "game/battle/UnitStatsProvider.h"
#include "game/battle/UnitViewLogic.h"
#include "game/battle/UnitViewModel.h"
#include "game/metagame/Ability.h"

namespace Pellmar::Video {

using GamePlay::GameFieldUnit;

// The strings are the keys under which the fields are set, so a renamed key no longer matches
// scene data already written.
void VideoBattle::DescribeFields(Engine::FieldTable<VideoBattle> fields) {
    fields.Add("PartyLayout", &VideoBattle::PartyLayout)
        .Add("EnemiesPartyLayout", &VideoBattle::EnemiesPartyLayout)
        .Add("Background", &VideoBattle::Background)
        .Add("BattleZone", &VideoBattle::BattleZone)
        .Add("StartGo", &VideoBattle::StartGo)
        .Add("EndGo", &VideoBattle::EndGo)
        .Add("LevelUpVFX", &VideoBattle::LevelUpVFX)
        .Add("BackgroundScrollingSpeed", &VideoBattle::BackgroundScrollingSpeed)
        .Add("ScrollingDuration", &VideoBattle::ScrollingDuration)
        .Add("DeadEnemiesDestroyingDelay", &VideoBattle::DeadEnemiesDestroyingDelay)
        .Add("EnemyApproachingSpeed", &VideoBattle::EnemyApproachingSpeed)
        .Add("BossApproachingDuration", &VideoBattle::BossApproachingDuration)
        .Add("Bundle", &VideoBattle::Bundle);
}

namespace {

// Turns an editor-set reference into its object or throws naming the field, as in "The video
// battle's StartGo is not set." LevelUpVFX does not go through here, because it may be left unset.
template <class T>
T& Require(const Engine::ObjectRef<T>& reference, const char* field) {
    if (!reference.Exists()) throw Engine::Exception(std::string("The video battle's ") + field + " is not set.");
    return reference.Get();
}

}  // namespace

// Covers a battle that goes away without OnDestroy having been called.
VideoBattle::~VideoBattle() { _stop.Cancel(); }

// Waits that were given the token end with OperationCanceledException; after other awaits the
// flows find out through ThrowIfCancellationRequested.
void VideoBattle::OnDestroy() { _stop.Cancel(); }

Engine::Task<> VideoBattle::OnInitializeBattle() {
    // The token is copied into the coroutine frame so that it can still be asked once the battle
    // is gone; reading _stop then would touch a dead object.
    const Engine::CancellationToken stop = _stop.Token();
    Engine::DiContainer& container = Engine::DiContainer::Project();
    _viewLogicFactory = container.Resolve<Orvelt::MVVM::IViewLogicFactory>();
    _layoutFactory = container.Resolve<Orvelt::MVVM::ILayoutFactory>();
    _abilityRunner = container.Resolve<GamePlay::IAbilityRunner>();
    _gameField = std::make_shared<GamePlay::GameField>(
        Require(PartyLayout, "PartyLayout"), Require(EnemiesPartyLayout, "EnemiesPartyLayout"),
        Require(Background, "Background"), Require(StartGo, "StartGo"), Require(EndGo, "EndGo"),
        Require(BattleZone, "BattleZone"));
    // First use of the bundle, so a missing one throws here, before a fight has begun.
    _abilityRunner->SetDamage(static_cast<float>(BundleConfigs().AbilityDamage));
    Background->Initialize();

    // Clear after the waves gives the boss fight an empty field. A cancellation that did not come
    // from this battle's own stop is rethrown, and other failures pass straight through.
    try {
        co_await RunBattle();
        stop.ThrowIfCancellationRequested();
        Clear();
        co_await RunBossFight();
        stop.ThrowIfCancellationRequested();
        Clear();
    } catch (const Engine::OperationCanceledException&) {
        // The video battle is gone; nothing of it may be touched any more.
        if (!stop.IsCancellationRequested()) throw;
    }
}

Engine::Task<> VideoBattle::RunBattle() {
    const Engine::CancellationToken stop = _stop.Token();
    // Conditions hold plain pointers: this compiler destroys a converted lambda in a co_await
    // expression twice, so a captured shared_ptr would be released once too often.
    const GamePlay::GameField* field = _gameField.get();
    _abilityRunner->OnBattleStart(_gameField);
    const Configs::LevelConfig& level = BundleConfigs().Level;
    std::shared_ptr<Unit> hero = co_await CreatePlayer(HeroSlot());
    stop.ThrowIfCancellationRequested();
    // The hero is published and allowed to strike while the field is still empty. MoveScene later
    // takes the hero from Player, so this must come before the first wave.
    _gameField->Player().SetValue(hero);
    hero->ViewModel->AllowAttack(true);
    co_await hero->Initialize();
    stop.ThrowIfCancellationRequested();

    // A level without waves skips the loop and the fight completes at once.
    if (level.Waves) {
        for (const Configs::Wave& wave : *level.Waves) {
            std::vector<UnitSlot> units = co_await CreateWave(wave);
            stop.ThrowIfCancellationRequested();
            // CreateWave has already put these enemies on the field. Attacks are switched off
            // before Initialize starts their loops, so that they do not strike while the scene is
            // still scrolling.
            for (auto& [unit, slot] : units) unit->ViewModel->AllowAttack(false);
            std::vector<Engine::Task<>> initializing;
            for (auto& [unit, slot] : units) initializing.push_back(unit->Initialize());
            co_await Engine::WhenAll(std::move(initializing));
            stop.ThrowIfCancellationRequested();
            co_await MoveScene();
            stop.ThrowIfCancellationRequested();
            for (auto& [unit, slot] : units) unit->ViewModel->AllowAttack(true);
            std::vector<Engine::Task<>> approaching;
            for (auto& [unit, slot] : units) {
                // Speed is fixed, so the time depends on the distance: at speed 2, an enemy 6
                // units from its slot position walks for 3 seconds and one 4 units away for 2.
                approaching.push_back(unit->ViewModel->MoveWithSpeed(slot->Position().Position(), EnemyApproachingSpeed));
            }
            co_await Engine::WhenAll(std::move(approaching));
            // Looked at only after every approach has ended. WatchWaveEnemy takes the dead off the
            // list before its corpse delay, so the next wave can be created while bodies of this
            // one still lie on the field.
            co_await Engine::WaitWhile([field] { return !field->Enemies().Empty(); }, stop);
        }
    }
    _abilityRunner->OnBattleComplete();
}

// Unlike a wave, the boss is created only after the scene has scrolled, so the hero runs through
// an empty field. Player must be set before MoveScene, which throws without a hero.
Engine::Task<> VideoBattle::RunBossFight() {
    const Engine::CancellationToken stop = _stop.Token();
    const GamePlay::GameField* field = _gameField.get();
    _abilityRunner->OnBattleStart(_gameField);
    const Configs::LevelConfig& level = BundleConfigs().Level;
    if (!level.BossFight) throw Engine::Exception("The video battle's level has no boss fight.");
    std::shared_ptr<Unit> hero = co_await CreatePlayer(HeroSlot());
    stop.ThrowIfCancellationRequested();
    co_await hero->Initialize();
    stop.ThrowIfCancellationRequested();
    _gameField->Player().SetValue(hero);
    co_await MoveScene();
    stop.ThrowIfCancellationRequested();
    UnitSlot boss = co_await CreateBoss(*level.BossFight);
    stop.ThrowIfCancellationRequested();
    co_await boss.first->Initialize();
    stop.ThrowIfCancellationRequested();
    // The boss arrives after a set duration whatever the distance, where wave enemies walk at a
    // set speed.
    co_await boss.first->ViewModel->MoveTo(boss.second->Position().Position(), BossApproachingDuration);
    co_await Engine::WaitWhile([field] { return !field->Enemies().Empty(); }, stop);
    _abilityRunner->OnBattleComplete();
}

// Scrolls the background while the hero runs forward and back to the slot position, and completes
// when both flows have ended.
Engine::Task<> VideoBattle::MoveScene() {
    const std::shared_ptr<Unit> hero = _gameField->Player().Value();
    if (!hero) throw Engine::Exception("The video battle has no hero to move with the scene.");
    GamePlay::Slot& slot = HeroSlot();
    const Engine::Vector3 forward = slot.ForwardShiftPosition().Position();
    const Engine::Vector3 back = slot.Position().Position();
    // Each leg takes half the scroll, so hero and background finish together: a ScrollingDuration
    // of 3 gives 1.5 seconds forward and 1.5 back.
    const float half = ScrollingDuration * 0.5f;
    // Captures nothing and takes its arguments by value, so they live in the coroutine's own frame
    // across both moves.
    auto heroMove = [](std::shared_ptr<GamePlay::IUnitViewModel> model, Engine::Vector3 forward, Engine::Vector3 back,
                       float half) -> Engine::Task<> {
        co_await model->MoveTo(forward, half);
        co_await model->MoveTo(back, half);
    };
    std::vector<Engine::Task<>> flows;
    flows.push_back(heroMove(hero->ViewModel, forward, back, half));
    flows.push_back(Background->Scroll(BackgroundScrollingSpeed, ScrollingDuration));
    co_await Engine::WhenAll(std::move(flows));
}

// Builds the model, waits for the skin's layout and joins both through a view logic. The unit
// comes back neither placed nor initialised: CreatePlayer and CreateEnemy place it, and the fight
// initialises it.
Engine::Task<std::shared_ptr<GameFieldUnit>> VideoBattle::CreateUnit(const Configs::UnitConfig& config, bool isPlayer) {
    auto viewModel = std::make_shared<GamePlay::UnitViewModel>(std::make_shared<GamePlay::UnitStatsProvider>(config),
                                                                *_gameField, isPlayer);
    // A copy in the frame keeps the id valid while the layout is being fetched.
    const std::string skinId = config.SkinId;
    Engine::ObjectRef<Orvelt::MVVM::Layout> layout = co_await _layoutFactory->Get(skinId);
    auto viewLogic = _viewLogicFactory->Create<GamePlay::UnitViewLogic>(viewModel, layout);
    co_return std::make_shared<GameFieldUnit>(viewModel, viewLogic);
}

Engine::Task<std::shared_ptr<GameFieldUnit>> VideoBattle::CreatePlayer(GamePlay::Slot& slot) {
    // Held across the await in place of the bare reference parameter.
    const Engine::ObjectRef<GamePlay::Slot> slotRef(slot);
    std::shared_ptr<Unit> hero = co_await CreateUnit(BundleConfigs().PlayerConfig, true);
    hero->ViewLogic->SetLayoutParent(&slotRef->GetTransform(), slotRef->StartPosition().LocalPosition());
    // The effect rides on the hero's layout, so it moves with the hero until Clear detaches it.
    if (Engine::ParticleEffect* effect = LevelUpVFX.TryGet()) {
        effect->GetTransform().SetParent(&hero->ViewLogic->UnitLayout().GetTransform(), true);
    }
    co_return hero;
}

Engine::Task<std::shared_ptr<GameFieldUnit>> VideoBattle::CreateEnemy(const Configs::UnitConfig& config,
                                                                     GamePlay::Slot& slot) {
    const Engine::ObjectRef<GamePlay::Slot> slotRef(slot);
    std::shared_ptr<Unit> enemy = co_await CreateUnit(config, false);
    enemy->ViewLogic->SetLayoutParent(&slotRef->GetTransform(), slotRef->StartPosition().LocalPosition());
    co_return enemy;
}

// Creates the enemies one at a time, in the order of the pairs. Each joins the field and gets its
// watcher as soon as it exists, before the whole wave is ready. An unknown enemy or slot id
// throws.
Engine::Task<std::vector<VideoBattle::UnitSlot>> VideoBattle::CreateWave(const Configs::Wave& wave) {
    std::vector<UnitSlot> units;
    for (const Configs::EnemySlotPair& pair : wave.EnemySlotPairs) {
        const Configs::UnitConfig& config = EnemyConfig(pair.EnemyId);
        const Engine::ObjectRef<GamePlay::Slot> slot(EnemySlot(pair.SlotId));
        std::shared_ptr<Unit> unit = co_await CreateEnemy(config, slot.Get());
        units.emplace_back(unit, slot);
        _gameField->Enemies().Add(unit);
        Engine::Forget(
            WatchWaveEnemy(_gameField, unit, GamePlay::CorpseDelayMilliseconds(DeadEnemiesDestroyingDelay), _stop.Token()));
    }
    co_return units;
}

Engine::Task<VideoBattle::UnitSlot> VideoBattle::CreateBoss(const Configs::BossFight& bossFight) {
    const Configs::UnitConfig& config = EnemyConfig(bossFight.EnemyId);
    // The boss has no slot of its own in the config, so the enemies' party must have a slot with
    // id "0".
    const Engine::ObjectRef<GamePlay::Slot> slot(EnemySlot("0"));
    std::shared_ptr<Unit> boss = co_await CreateEnemy(config, slot.Get());
    _gameField->Enemies().Add(boss);
    Engine::Forget(WatchBoss(_gameField, boss, _stop.Token()));
    co_return UnitSlot{boss, slot};
}

// The body stays where it fell until its view goes back to the pool.
Engine::Task<> VideoBattle::WatchWaveEnemy(std::shared_ptr<GamePlay::GameField> gameField, std::shared_ptr<Unit> unit,
                                           int destroyingDelay, Engine::CancellationToken stop) {
    try {
        // The frame's own `unit` keeps it alive; see RunBattle for the plain pointer.
        const Unit* watched = unit.get();
        co_await Engine::WaitWhile([watched] { return watched->ViewModel->IsAlive(); }, stop);
        // Removal comes before the delay so that the fight need not wait for the body. It also
        // keeps Clear from de-initialising this unit, which is left to the line after the delay.
        gameField->Enemies().Remove(unit);
        co_await Engine::Delay(destroyingDelay, stop);
        unit->DeInitialize();
    } catch (const Engine::OperationCanceledException&) {
        if (!stop.IsCancellationRequested()) throw;
    }
}

// The reverse order of WatchWaveEnemy, with no delay: the boss is de-initialised first, so its
// layout is already back in the pool when the empty list lets RunBossFight finish.
Engine::Task<> VideoBattle::WatchBoss(std::shared_ptr<GamePlay::GameField> gameField, std::shared_ptr<Unit> unit,
                                      Engine::CancellationToken stop) {
    try {
        const Unit* watched = unit.get();
        co_await Engine::WaitWhile([watched] { return watched->ViewModel->IsAlive(); }, stop);
        unit->DeInitialize();
        gameField->Enemies().Remove(unit);
    } catch (const Engine::OperationCanceledException&) {
        if (!stop.IsCancellationRequested()) throw;
    }
}

void VideoBattle::Clear() {
    // Detached before the hero is de-initialised; otherwise the effect would go back to the pool
    // with the hero's layout and be missing for the next hero.
    if (Engine::ParticleEffect* effect = LevelUpVFX.TryGet()) effect->GetTransform().SetParent(nullptr, true);
    if (const std::shared_ptr<Unit> hero = _gameField->Player().Value()) hero->DeInitialize();
    // A copy, so the loop does not depend on the live collection staying unchanged while units
    // shut down.
    const std::vector<std::shared_ptr<Unit>> enemies = _gameField->Enemies().Items();
    for (const std::shared_ptr<Unit>& enemy : enemies) enemy->DeInitialize();
    _gameField->Player().SetValue(nullptr);
    _gameField->Enemies().Clear();
}

void VideoBattle::Update() {
    const Engine::Input& input = Engine::Runtime::Current().Service<Engine::Input>();
    if (input.GetKeyUp(Engine::Key::F1)) FireAbility(MetaGame::AbilityType::ExplosiveShell);
    if (input.GetKeyUp(Engine::Key::F2)) FireAbility(MetaGame::AbilityType::LightningStrike);
    if (input.GetKeyUp(Engine::Key::F3)) FireAbility(MetaGame::AbilityType::MolotovCocktail);
    if (input.GetKeyUp(Engine::Key::F4)) FireAbility(MetaGame::AbilityType::KamikazeBots);
    // Before the field exists, between the fights and after the end there is no hero to hurt.
    if (input.GetKeyUp(Engine::Key::K) && _gameField) {
        if (const std::shared_ptr<Unit> hero = _gameField->Player().Value()) hero->ViewModel->ReceiveDamage(KeyDamage);
    }
    if (input.GetKeyUp(Engine::Key::L)) {
        // Returns the effect to its parent's origin, which is the hero's layout during a fight,
        // and does nothing when no effect is set.
        if (Engine::ParticleEffect* effect = LevelUpVFX.TryGet()) {
            effect->GetTransform().SetLocalPosition({});
            effect->Play();
        }
    }
}

// Does nothing until OnInitializeBattle has resolved the runner. The config carries only an id,
// and both locals may die on return because the runner reads the ability only during the call.
void VideoBattle::FireAbility(MetaGame::AbilityType type) {
    if (!_abilityRunner) return;
    Configs::AbilityConfig config;
    config.Id = MetaGame::ToStringId(type);
    const MetaGame::Ability ability(config, 1);
    _abilityRunner->RunAbilityScenario(ability);
}

const ConfigBundle& VideoBattle::BundleConfigs() const {
    if (!Bundle || !Bundle->ConfigBundle) throw Engine::Exception("The video battle has no config bundle.");
    return *Bundle->ConfigBundle;
}

// The hero stands in the party's first slot. The reference is to the slot object itself, not to an
// element of the local list, so it stays usable after the return.
GamePlay::Slot& VideoBattle::HeroSlot() const {
    const auto slots = PartyLayout->Slots();
    if (slots.empty()) throw Engine::Exception("The video battle's hero party has no slot.");
    return slots.front().Get();
}

// The first match wins when two enemies share an id.
const Configs::UnitConfig& VideoBattle::EnemyConfig(const std::string& id) const {
    for (const Configs::UnitConfig& config : BundleConfigs().Enemies) {
        if (config.Id == id) return config;
    }
    throw Engine::Exception("The video battle's config bundle has no enemy with id '" + id + "'.");
}

GamePlay::Slot& VideoBattle::EnemySlot(const std::string& id) const {
    for (const Engine::ObjectRef<GamePlay::Slot>& slot : EnemiesPartyLayout->Slots()) {
        if (slot->Id() == id) return slot.Get();
    }
    throw Engine::Exception("The video battle's enemies' party has no slot with id '" + id + "'.");
}

}  // namespace Pellmar::Video
