/*
 * Checks the two start-up phases of a battle entry against the project-wide container.
 * ResolveConfigs passes the bundle's layout tables to the UI and gameplay providers and loads the
 * configs, while Initialize hands ability templates to the runner and then runs the battle. A test
 * entry replaces the battle with two journal notes a frame apart, which shows when it starts and
 * ends. The container and the journal outlive a single test, so the fixture resets both.
 */
#include <gtest/gtest.h>

#include "game/battle/abilities/AbilitiesResources.h"
#include "game/battle/abilities/AbilityRunner.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/di/DiContainer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Scheduler.h"
#include "framework/metacore/IStaticDataLocator.h"
#include "game/app/ReflectionService.h"
#include "game/battle/scenes/BattleEntry.h"
#include "game/configs/EnemiesRepository.h"
#include "game/views/GameObjectProvider.h"
#include "support/GameRuntime.h"
#include "tests/support/BattleInfrastructure.h"
#include "tests/support/Failures.h"

using Engine::DiContainer;
using Pellmar::MVVM::LayoutStorage;
using Pellmar::Pooling::GameObjectProvider;
using Support::FailureOf;

namespace {

// Shared by the tests in this file, and cleared by the fixture's constructor so that notes from an
// earlier test do not count.
std::vector<std::string> journal;

// A battle entry whose battle only notes that it ran, then ends.
class TestBattleEntry : public Pellmar::GamePlay::BattleEntry {
public:
    // Public so that a test can swap or clear it. The override below returns this very pointer, so
    // a reset one reaches the entry as a missing bundle.
    std::shared_ptr<Pellmar::GamePlay::BattleBundle> Bundle;

protected:
    const std::shared_ptr<Pellmar::GamePlay::BattleBundle>& BattleBundle() const override { return Bundle; }
    Engine::Task<> OnInitializeBattle() override {
        journal.push_back("battle");
        // Splits the battle over two frames, so a test can see the phase still pending after the
        // first note.
        co_await Engine::NextFrame();
        journal.push_back("battle over");
    }
};

// The infrastructure as the start-up binds it before the config phase, both template providers
// empty, and an entry with a bundle of two storages (a key each) under the configs key "main".
struct BattleEntryPhases : ::testing::Test {
    Support::GameRuntime runtime;
    Engine::Scheduler& scheduler = runtime.Service<Engine::Scheduler>();
    Engine::Scene& scene = runtime.Service<Engine::Scene>();
    Engine::Template unitTemplate{"Unit"};
    Engine::Template screenTemplate{"Screen"};
    TestBattleEntry& entry = scene.CreateObject("Battle").AddComponent<TestBattleEntry>();
    std::shared_ptr<GameObjectProvider> uiPool;
    std::shared_ptr<GameObjectProvider> gameplayPool;

    BattleEntryPhases() {
        journal.clear();
        // The project container is process-wide: bindings left by an earlier test have to go
        // before the infrastructure is bound again.
        DiContainer::ResetProject();
        Engine::Transform& stash = scene.CreateObject("Stash").GetTransform();
        Support::BindBattleInfrastructure(stash, stash);
        DiContainer& container = DiContainer::Project();
        // Both providers have the same type and differ only by id, so the id decides which
        // storage's table each is expected to serve.
        uiPool = container.Resolve<GameObjectProvider>(std::string(Pellmar::ApplicationEntry::UiPoolId));
        gameplayPool = container.Resolve<GameObjectProvider>(std::string(Pellmar::ApplicationEntry::GameplayPoolId));

        auto bundle = std::make_shared<Pellmar::GamePlay::BattleBundle>();
        bundle->UILayoutStorage = std::make_shared<LayoutStorage>();
        bundle->UILayoutStorage->_prefabs = {{"BattleScreenLayout", screenTemplate.Root()}};
        bundle->GameplayLayoutsStorage = std::make_shared<LayoutStorage>();
        bundle->GameplayLayoutsStorage->_prefabs = {{"hero", unitTemplate.Root()}};
        bundle->ConfigsKey = "main";
        entry.Bundle = bundle;
    }
    // The destructor's body runs before the members are destroyed, so the container drops its
    // bindings while the runtime and the templates still exist.
    ~BattleEntryPhases() override { DiContainer::ResetProject(); }

    // Runs the config phase to its end.
    Engine::Task<> ResolveConfigs() {
        Engine::Task<> phase = entry.ResolveConfigs();
        // The limit of ten frames keeps a stuck phase from hanging the test. The task may then
        // come back unfinished, which is why callers check its state.
        for (int i = 0; i < 10 && !phase.IsCompleted(); ++i) runtime.Step(0.1f);
        return phase;
    }
    // Gives null for a lookup that is pending, faulted or empty alike, so a null result says only
    // that the key was not served at once.
    static Engine::GameObject* Resolved(GameObjectProvider& provider, const std::string& key) {
        Engine::Task<Engine::ObjectRef<Engine::GameObject>> found = provider.Get(key);
        return found.IsCompleted() && !found.IsFaulted() ? found.Result().TryGet() : nullptr;
    }
};

TEST_F(BattleEntryPhases, ConfigPhaseHandsEachProviderItsStoragesOwnTableAndLoadsTheConfigs) {
    Engine::Task<> phase = ResolveConfigs();
    ASSERT_TRUE(phase.IsCompleted());
    ASSERT_FALSE(phase.IsFaulted()) << FailureOf(phase);

    EXPECT_EQ(Resolved(*uiPool, "BattleScreenLayout"), &screenTemplate.Root());
    EXPECT_EQ(Resolved(*gameplayPool, "hero"), &unitTemplate.Root());
    // The UI key must be unknown here: one table shared by both providers would pass the two
    // checks above.
    EXPECT_EQ(Resolved(*gameplayPool, "BattleScreenLayout"), nullptr);
    // The very dictionaries, not copies: an entry added later is served at once.
    (*entry.Bundle->GameplayLayoutsStorage->Prefabs)["bullet"] = screenTemplate.Root();
    EXPECT_EQ(Resolved(*gameplayPool, "bullet"), &screenTemplate.Root());

    const auto enemies = DiContainer::Project()
                             .Resolve<Orvelt::MetaCore::IStaticDataLocator>()
                             ->Get<Pellmar::Configs::EnemiesRepository>();
    EXPECT_EQ(enemies->Get("boss")->SkinId, "boss");
    // Loading configs must not start the battle, which belongs to the Initialize phase.
    EXPECT_TRUE(journal.empty());
}

TEST_F(BattleEntryPhases, ConfigPhaseFailuresEndItsTask) {
    struct Case {
        const char* name;
        // An empty function stands for having no bundle at all, as there is then nothing to
        // change.
        std::function<void(Pellmar::GamePlay::BattleBundle&)> change;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"no bundle", nullptr, "The battle scene has no battle bundle."},
        {"key twice", [](auto& b) { b.UILayoutStorage->_prefabs.push_back(b.UILayoutStorage->_prefabs[0]); },
         "BattleScreenLayout"},
        {"unknown configs key", [](auto& b) { b.ConfigsKey = "no-such-key"; },
         "Can't load data to repository with id: "},
        {"no gameplay storage", [](auto& b) { b.GameplayLayoutsStorage.reset(); },
         "The battle bundle has no GameplayLayoutsStorage."},
    };
    // Keeps the intact bundle alive while the entry's pointer is replaced, and gives each case the
    // same starting point.
    const auto original = entry.Bundle;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.change) {
            // Copying the bundle copies its shared pointers, not the storages behind them.
            auto bundle = std::make_shared<Pellmar::GamePlay::BattleBundle>(*original);
            // The duplicate-key case appends to this storage's list, so it needs its own copy.
            // Otherwise the extra key would stay in the original and break the later cases. The
            // gameplay storage can stay shared, because its case only resets the pointer.
            bundle->UILayoutStorage = std::make_shared<LayoutStorage>(*bundle->UILayoutStorage);
            c.change(*bundle);
            entry.Bundle = bundle;
        } else {
            entry.Bundle.reset();
        }
        Engine::Task<> phase = ResolveConfigs();
        ASSERT_TRUE(phase.IsFaulted());
        EXPECT_NE(FailureOf(phase).find(c.message), std::string::npos) << FailureOf(phase);
    }
}

TEST_F(BattleEntryPhases, InitialisePhaseIsTheBattle) {
    Engine::Task<> phase = entry.Initialize();
    // The phase runs inside the call up to the battle's first wait, so the first note is there
    // before any frame is stepped.
    EXPECT_EQ(journal, (std::vector<std::string>{"battle"}));
    EXPECT_FALSE(phase.IsCompleted());
    runtime.Step(0.1f);
    EXPECT_TRUE(phase.IsCompleted());
    EXPECT_EQ(journal, (std::vector<std::string>{"battle", "battle over"}));
}

namespace {

// Notes the templates it is given.
class NotingScenario : public Pellmar::GamePlay::AbilityScenario {
public:
    const std::string& Id() const override { return _id; }
    Engine::Task<> RunScenario(std::shared_ptr<Pellmar::GamePlay::IGameField>,
                               const Pellmar::MetaGame::IReadOnlyAbility&) override {
        co_return;
    }

private:
    // Has to equal the key used in the resources table, since the test looks the scenario up and
    // expects its templates under this id.
    std::string _id = "lightning_strike";
};

// A runner of another class: handed nothing.
class OtherRunner : public Pellmar::GamePlay::IAbilityRunner {
public:
    void SetDamage(float) override {}
    void OnBattleStart(std::shared_ptr<Pellmar::GamePlay::IGameField>) override {}
    void OnBattleComplete() override {}
    void RunAbilityScenario(const Pellmar::MetaGame::IReadOnlyAbility&) override {}
    void Initialize() override {}
};

}  // namespace

// The order of preparation matters: the registry is initialised before the runner that uses it,
// and the runner is bound before the phase that looks for it.
TEST_F(BattleEntryPhases, InitialisePhaseHandsTheAbilityTemplatesToTheGamesRunnerFirst) {
    auto registry = std::make_shared<Pellmar::Services::ReflectionService>([](Engine::TypeRegistry& types) {
        types.Register<Pellmar::GamePlay::AbilityScenario>("Pellmar.GamePlay.AbilityScenario");
        // The scenario is not passed to the runner directly. It is known only through this
        // registration, which names AbilityScenario as its base.
        types.Register<NotingScenario>("Test.NotingScenario").Base<Pellmar::GamePlay::AbilityScenario>();
    });
    registry->Initialize();
    auto runner = std::make_shared<Pellmar::GamePlay::AbilityRunner>(registry);
    runner->Initialize();
    DiContainer::Project().BindInstance<Pellmar::GamePlay::IAbilityRunner>(runner);
    auto resources = std::make_shared<Pellmar::GamePlay::AbilitiesResources>();
    // Two levels of keys: the scenario's id, then the template's name within that scenario.
    resources->Resources = {{"lightning_strike", {{"explosion", unitTemplate.Root()}}}};
    entry.Bundle->AbilitiesResources = resources;

    Engine::Task<> phase = entry.Initialize();
    // Checked before any frame is stepped, so the templates must have arrived within the same call
    // that started the battle. The assert also stops the test before a lookup in an empty table.
    ASSERT_EQ(runner->FindScenario("lightning_strike")->Resources().size(), 1u);
    EXPECT_EQ(runner->FindScenario("lightning_strike")->Resources().at("explosion").TryGet(), &unitTemplate.Root());
    EXPECT_EQ(journal, (std::vector<std::string>{"battle"}));
    runtime.Step(0.1f);
    EXPECT_TRUE(phase.IsCompleted());
}

TEST_F(BattleEntryPhases, AnotherRunnerIsHandedNothingAndTheBattleStillRuns) {
    // Bound under the same interface as the game's runner, so only the object's actual class tells
    // the two apart.
    DiContainer::Project().BindInstance<Pellmar::GamePlay::IAbilityRunner>(std::make_shared<OtherRunner>());
    // Resources are supplied, though empty, so that their absence is not what keeps the runner
    // from being handed anything.
    entry.Bundle->AbilitiesResources = std::make_shared<Pellmar::GamePlay::AbilitiesResources>();
    Engine::Task<> phase = entry.Initialize();
    runtime.Step(0.1f);
    EXPECT_TRUE(phase.IsCompleted());
    EXPECT_EQ(journal, (std::vector<std::string>{"battle", "battle over"}));
}

}  // namespace
