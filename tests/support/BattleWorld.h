/*
 * Lets a test load the battle scene, drive it frame by frame and read back what happened. The
 * world's constructor registers types, loads the scene and binds the infrastructure; Start then
 * resolves the configs, binds the model and begins the battle's initialise task, which moves on as
 * the caller steps. Three recorders sit between the game and its services and write lines into one
 * journal, stamped with the world's frame counter. The bindings live in the process-wide project
 * container, so the world resets it both when it is made and when it goes.
 */
#pragma once

// The shipped battle scene, headless, over the real pool and model: the services bound as the
// start-up binds them (with recorders in front of the reward service, the ability runner and
// the gameplay layout factory), frames of a fixed length and a seeded random source. Header-only
// and free of test-framework code, so benchmarks use it as well.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/di/DiContainer.h"
#include "engine/files/Files.h"
#include "engine/render/PresentationComponents.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tasks/Task.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "framework/metacore/StaticDataLocator.h"
#include "framework/pooling/GameObjectsPool.h"
#include "game/app/ApplicationEntry.h"
#include "game/app/GameRegistration.h"
#include "game/battle/IAbilityRunner.h"
#include "game/battle/scenes/Battle.h"
#include "game/battle/scenes/BattleBundle.h"
#include "game/battle/scenes/ConfigBundle.h"
#include "game/battle/units/UnitLayout.h"
#include "game/battle/units/UnitViewLogic.h"
#include "game/metagame/PlayerFactory.h"
#include "game/metagame/PlayerRepository.h"
#include "game/metagame/RepositoryInitializer.h"
#include "game/metagame/RewardService.h"
#include "game/views/PoolingLayoutFactory.h"
#include "tests/support/BattleInfrastructure.h"
#include "tests/support/GameRuntime.h"
#include "tests/support/ScreenServiceDouble.h"

namespace Support {

// Lines written by the recorders, each with the frame it was written in.
class BattleJournal {
public:
    // The frame source is called at each write, not here, so it may read state that changes later.
    explicit BattleJournal(std::function<std::uint64_t()> frame) : _frame(std::move(frame)) {}

    // Appends to both lists, so Lines()[i] was written in frame Frames()[i]. It does not look at
    // Enabled; the recorders check that flag themselves before they build a line.
    void Write(std::string line) {
        _lines.push_back(std::move(line));
        _frames.push_back(_frame());
    }
    const std::vector<std::string>& Lines() const { return _lines; }
    const std::vector<std::uint64_t>& Frames() const { return _frames; }
    // Matches whole lines: "Reward boss" is not counted when asked for "Reward".
    std::size_t Count(const std::string& line) const {
        std::size_t count = 0;
        for (const auto& l : _lines) count += l == line ? 1 : 0;
        return count;
    }
    // Clearing this stops the recorders' lines, while calls still reach the wrapped services and
    // the ability runner's counters still rise.
    bool Enabled = true;

private:
    std::function<std::uint64_t()> _frame;
    std::vector<std::string> _lines;
    std::vector<std::uint64_t> _frames;
};

// Passes every call on to the wrapped service, but journals only rewards applied by id. The
// journal is held by reference and must outlive this object, as it must for the other recorders.
class RecordingRewardService final : public Pellmar::MetaGame::IRewardService {
public:
    RecordingRewardService(std::shared_ptr<Pellmar::MetaGame::IRewardService> inner, BattleJournal& journal)
        : _inner(std::move(inner)), _journal(journal) {}
    void ApplyReward(const std::string& rewardId) override {
        // Written before the call is passed on, so the line stands even when the inner service
        // throws.
        if (_journal.Enabled) _journal.Write("Reward " + rewardId);
        _inner->ApplyReward(rewardId);
    }
    void ApplyReward(const std::vector<std::shared_ptr<Pellmar::MetaGame::UpgradeToken>>& tokens) override {
        _inner->ApplyReward(tokens);
    }
    void Register(const std::shared_ptr<Pellmar::MetaGame::IRewardApplier>& applier) override {
        _inner->Register(applier);
    }

private:
    std::shared_ptr<Pellmar::MetaGame::IRewardService> _inner;
    BattleJournal& _journal;
};

// Stands in for the ability runner instead of wrapping one: damage and ability scenarios are
// ignored, so no ability acts in this world. Only the battle's start and completion leave a trace.
class RecordingAbilityRunner final : public Pellmar::GamePlay::IAbilityRunner {
public:
    explicit RecordingAbilityRunner(BattleJournal& journal) : _journal(journal) {}
    void SetDamage(float) override {}
    void RunAbilityScenario(const Pellmar::MetaGame::IReadOnlyAbility&) override {}
    void Initialize() override {}
    void OnBattleStart(std::shared_ptr<Pellmar::GamePlay::IGameField>) override {
        if (_journal.Enabled) _journal.Write("BattleStart");
        ++Starts;
    }
    void OnBattleComplete() override {
        if (_journal.Enabled) _journal.Write("BattleComplete");
        ++Completions;
    }
    // Counted whether or not the journal is enabled, so a run with the journal off can still tell
    // that a battle began or ended.
    int Starts = 0;
    int Completions = 0;

private:
    BattleJournal& _journal;
};

// Writes "Release <object> under <parent>" for every unit layout given back.
class RecordingLayoutFactory final : public Orvelt::MVVM::ILayoutFactory {
public:
    RecordingLayoutFactory(std::shared_ptr<Orvelt::MVVM::ILayoutFactory> inner, BattleJournal& journal)
        : _inner(std::move(inner)), _journal(journal) {}
    using Orvelt::MVVM::ILayoutFactory::Get;
    Engine::Task<Engine::ObjectRef<Orvelt::MVVM::Layout>> Get(std::string key) override {
        return _inner->Get(std::move(key));
    }
    // Name and parent are read before the layout is passed on, because the release may move it to
    // the pool's stash and the journal should show where it was when given back. A layout that no
    // longer exists, or is not a unit's, is passed on without a line.
    void Release(Engine::ObjectRef<Orvelt::MVVM::Layout> layout) override {
        if (_journal.Enabled && layout.Exists() && dynamic_cast<Pellmar::GamePlay::UnitLayout*>(layout.TryGet())) {
            const Engine::Transform* parent = layout->GetTransform().Parent();
            _journal.Write("Release " + layout->GetGameObject().Name() + " under " +
                           (parent ? parent->GetGameObject().Name() : std::string("root")));
        }
        _inner->Release(std::move(layout));
    }

private:
    std::shared_ptr<Orvelt::MVVM::ILayoutFactory> _inner;
    BattleJournal& _journal;
};

// Only one world can be in use at a time: making a second one resets the project container that
// the first still resolves from. Call Start once before using Player or AbilityRunner, since the
// bindings and the runner behind them are made there.
class BattleWorld {
public:
    // `persistentPath`: the folder of the save file (the caller owns it).
    BattleWorld(const std::string& persistentPath, float frameTime = 1.0f / 60.0f, std::uint64_t seed = 7)
        : _frameTime(frameTime) {
        // Drops whatever an earlier test left bound in the process-wide container.
        Engine::DiContainer::ResetProject();
        _runtime.Service<Engine::Scheduler>();
        // Seeded ahead of the scene load, so draws made while loading follow the seed too.
        _runtime.Service<Engine::Random>().Seed(seed);
        _runtime.Service<Engine::Files>().SetPersistentDataPath(persistentPath);
        RegisterTypes();
        _scene.LoadScene("Scenes/Battle");
        Engine::GameObject& stash = _scene.CreateObject("GameplayPoolStash");
        stash.SetActive(false);
        // The pool keeps a reference to this object's transform, so the object has to survive a
        // later scene load.
        _scene.DontDestroyOnLoad(stash);
        // The battle opens its screen on this screen canvas.
        Engine::GameObject& screens = _scene.CreateObject("Screens");
        screens.AddComponent<Engine::UI::RectTransform>();
        screens.AddComponent<Engine::UI::Canvas>();
        _scene.DontDestroyOnLoad(screens);
        // Must be set before BindInfrastructure, which dereferences it.
        _screens = &screens.GetTransform();
        BindInfrastructure(stash.GetTransform());
        _battle = _scene.FindFirstObjectOfType<Pellmar::GamePlay::Battle>();
        if (_battle == nullptr) throw Engine::Exception("The battle scene has no battle.");
    }
    // The initialise task goes first, while the services and scene it may refer to still exist.
    // The container is emptied next, because it shares ownership of recorders that refer to this
    // world's journal and would otherwise outlive it.
    ~BattleWorld() {
        _initialize.reset();
        Engine::DiContainer::ResetProject();
    }
    BattleWorld(const BattleWorld&) = delete;
    BattleWorld& operator=(const BattleWorld&) = delete;

    Engine::Runtime& Runtime() { return _runtime; }
    Engine::Scene& Scene() { return _scene; }
    Engine::Scheduler& Scheduler() { return _runtime.Service<Engine::Scheduler>(); }
    Pellmar::GamePlay::Battle& Battle() { return *_battle; }
    BattleJournal& Journal() { return _journal; }
    RecordingAbilityRunner& AbilityRunner() { return *_abilityRunner; }
    Orvelt::Pooling::IPool<Engine::GameObject>& Pool() { return *_pool; }
    std::shared_ptr<Pellmar::MetaGame::Player> Player() {
        return Engine::DiContainer::Project().Resolve<Pellmar::MetaGame::IPlayerRepository>()->Entity();
    }
    std::uint64_t Frame() const { return _frame; }
    // The battle's initialise phase; null before Start.
    const Engine::Task<>* BattleTask() const { return _initialize ? &*_initialize : nullptr; }

    // The start-up from the scene entry's config phase on: configs, the model, then the battle.
    // Throws when the config phase fails or does not end within a few frames.
    void Start() {
        // Starts the config phase and gives it at most ten frames; a phase that is complete at
        // once costs none.
        Engine::Task<> resolve = _battle->ResolveConfigs();
        for (int i = 0; i < 10 && !resolve.IsCompleted(); ++i) Step();
        if (!resolve.IsCompleted()) throw Engine::Exception("The config phase did not end.");
        // Rethrows a failure of the config phase here, before the model is bound.
        resolve.Result();
        BindModel();
        // The task is kept in a member so that it outlives this call. Start does not wait for it:
        // step the world and watch BattleTask to see it finish or fail.
        _initialize.emplace(_battle->Initialize());
    }

    // The counter rises before the runtime runs, so lines written during the first step carry
    // frame 1 and lines written before any step carry 0.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++_frame;
            _runtime.Step(_frameTime);
        }
    }
    // Steps until `done` (asked before each frame); false when `maxFrames` ran first.
    bool RunUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Step();
        }
        // Asked once more after the last frame, so a condition met by that frame still counts.
        // With maxFrames 0 nothing is stepped and this is the only question asked.
        return done();
    }

    // Objects in the scene, the kept ones included.
    std::size_t SceneObjectCount() const {
        std::size_t count = 0;
        for (const Engine::GameObject* root : _scene.RootObjects()) count += CountTree(*root);
        return count;
    }

    // The shipped bundle with its config bundle replaced by `configs`.
    std::shared_ptr<Pellmar::GamePlay::BattleBundle> BundleWith(std::shared_ptr<Pellmar::Video::ConfigBundle> configs) {
        // Works on a copy, so the battle's own bundle keeps its configs until the caller assigns
        // the result.
        auto bundle = std::make_shared<Pellmar::GamePlay::BattleBundle>(*_battle->Bundle);
        bundle->ConfigBundle = std::move(configs);
        return bundle;
    }

    // A short level: one wave of a melee and a ranged enemy, then the boss; every enemy falls to
    // a few of the fresh hero's strikes and barely scratches it.
    static std::shared_ptr<Pellmar::Video::ConfigBundle> SmallLevel(int enemiesInWave = 2) {
        auto configs = std::make_shared<Pellmar::Video::ConfigBundle>();
        configs->PlayerConfig.Id = "player";
        configs->PlayerConfig.SkinId = "hero";
        // One id serves as the unit's id, its kill reward and its skin, so a reward applied for
        // the boss is journaled as "Reward boss".
        auto unit = [](const char* id, const char* header, int hitPoints) {
            Pellmar::Configs::UnitConfig config;
            config.Id = id;
            config.Header = header;
            config.Attack = 1;
            config.HitPoints = hitPoints;
            config.AttackSpeed = 1;
            config.RewardForKill = id;
            config.SkinId = id;
            return config;
        };
        // The wave and the boss fight below name units by these ids, so the two must change
        // together.
        configs->Enemies = {unit("enemy-melee", "Brawler", 10), unit("enemy-ranged", "Slinger", 10),
                            unit("boss", "Warlord", 30)};
        Pellmar::Configs::Wave wave;
        for (int i = 0; i < enemiesInWave; ++i) {
            // Slots cycle through "0", "1" and "2" while the kinds alternate. Two enemies give
            // melee in "0" and ranged in "1"; a fourth is ranged and shares slot "0" with the
            // first.
            wave.EnemySlotPairs.push_back({std::to_string(i % 3), i % 2 == 0 ? "enemy-melee" : "enemy-ranged"});
        }
        configs->Level.Id = "small";
        configs->Level.Waves = std::vector<Pellmar::Configs::Wave>{wave};
        configs->Level.BossFight = Pellmar::Configs::BossFight{"background", "boss", 0.0f};
        return configs;
    }

private:
    static void RegisterTypes() {
        // As the host does before its first scene, but without the application's entry point:
        // the world binds the services itself, with its recorders.
        Engine::RegisterPresentationComponents();
        Pellmar::RegisterGame();
        Engine::UnregisterEntryPoint(&Pellmar::ApplicationEntry::Main);
    }

    // Counts the object itself plus its whole subtree: a root with two children, one of which has
    // a child of its own, gives 4.
    static std::size_t CountTree(const Engine::GameObject& object) {
        std::size_t count = 1;
        for (const Engine::GameObject& child : object.Children()) count += CountTree(child);
        return count;
    }

    void BindInfrastructure(Engine::Transform& stash) {
        _pool = BindBattleInfrastructure(stash, *_screens, [this](std::shared_ptr<Orvelt::MVVM::ILayoutFactory> inner) {
            return std::make_shared<RecordingLayoutFactory>(std::move(inner), _journal);
        });
    }

    void BindModel() {
        using namespace Pellmar::MetaGame;
        using namespace Orvelt::MetaCore;
        Engine::DiContainer& container = Engine::DiContainer::Project();
        container.BindSingle<IPlayerFactory, PlayerFactory, IStaticDataLocator>();
        container.BindSingle<IPlayerRepository, PlayerRepository, IPlayerFactory, IPersistentDataProvider>();
        container
            .BindSingle<IRepositoryInitializer, RepositoryInitializer, IPersistentDataProvider, IPlayerRepository>();
        // Wraps the real reward service, so the game resolves the recorder through the interface
        // and rewards still take effect.
        auto rewards = std::make_shared<RecordingRewardService>(
            std::make_shared<RewardService>(container.Resolve<IStaticDataLocator>()), _journal);
        container.BindInstance<IRewardService>(rewards);
        _abilityRunner = std::make_shared<RecordingAbilityRunner>(_journal);
        container.BindInstance<Pellmar::GamePlay::IAbilityRunner>(_abilityRunner);
        // Runs before the player is fetched below, so the entity registered as a reward applier is
        // the one the initialiser has set up.
        container.Resolve<IRepositoryInitializer>()->Initialize();
        rewards->Register(container.Resolve<IPlayerRepository>()->Entity());
    }

    float _frameTime;
    std::uint64_t _frame = 0;
    // Declared before the runtime and so destroyed after it, which keeps the journal alive for
    // anything released while the scene is torn down.
    BattleJournal _journal{[this] { return _frame; }};
    Support::GameRuntime _runtime;
    // Taken from the runtime, so it must stay declared after it.
    Engine::Scene& _scene = _runtime.Service<Engine::Scene>();
    // Owned by the scene, not by this world.
    Pellmar::GamePlay::Battle* _battle = nullptr;
    std::shared_ptr<Orvelt::Pooling::GameObjectsPool> _pool;
    std::shared_ptr<RecordingAbilityRunner> _abilityRunner;
    Engine::Transform* _screens = nullptr;
    std::optional<Engine::Task<>> _initialize;
};

}  // namespace Support
