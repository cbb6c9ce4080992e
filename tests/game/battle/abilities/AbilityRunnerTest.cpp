/*
 * Checks how AbilityRunner builds its scenarios from the type registry, hands them resources and
 * damage, and starts their runs on the scheduler. Registry supplies small recording scenarios in
 * place of the game's own, and they write to a shared journal what they were given. Tests call
 * Initialize themselves before looking up or firing a scenario, which lets one of them watch it
 * fail. Fire starts a run, and stepping the runtime lets it finish.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/PresentationComponents.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Scheduler.h"
#include "game/app/ReflectionService.h"
#include "game/battle/abilities/AbilitiesResources.h"
#include "game/battle/abilities/AbilityRunner.h"
#include "game/metagame/Ability.h"
#include "support/GameRuntime.h"

using Pellmar::GamePlay::AbilitiesResources;
using Pellmar::GamePlay::AbilityRunner;
using Pellmar::GamePlay::AbilityScenario;
using Pellmar::GamePlay::IGameField;
using Pellmar::MetaGame::Ability;

namespace {

// Global because the runner creates the scenarios from the registry, so a test can't pass them
// anything. The fixture empties it for each test.
std::vector<std::string> journal;

// Notes each run and each step of it; finishes a frame after it starts.
template <const char* TheId>
class RecordingScenario : public AbilityScenario {
public:
    const std::string& Id() const override { return _id; }
    // Reads the ability only before the co_await: Fire's ability is already destroyed when the run
    // resumes, so the rest must use the scenario's own members. No test here sets a field, hence
    // "on no field" in the expected lines.
    Engine::Task<> RunScenario(std::shared_ptr<IGameField> gameField,
                               const Pellmar::MetaGame::IReadOnlyAbility& ability) override {
        // The damage is cut to a whole number to keep the text simple: 20.0f is noted as "20".
        journal.push_back(_id + " runs for " + ability.Id() + (gameField ? " on a field" : " on no field") +
                          " dealing " + std::to_string(static_cast<int>(ConstantDamage())) + " with " +
                          std::to_string(Resources().size()) + " resources");
        co_await Engine::NextFrame();
        journal.push_back(_id + " done");
    }

private:
    // Id() returns a reference to a string, so the template's character array is kept here as one.
    std::string _id = TheId;
};

// Named arrays, because a string literal can't be a template argument while the address of a
// constant array can.
constexpr char Shell[] = "explosive_shell";
constexpr char Lightning[] = "lightning_strike";
using ShellScenario = RecordingScenario<Shell>;
using LightningScenario = RecordingScenario<Lightning>;
// A second class claiming the shell's id.
class OtherShellScenario : public RecordingScenario<Shell> {};

// Describes the test classes to a reflection service. The duplicate derives from ShellScenario and
// inherits its id, so with the flag set two concrete classes answer to "explosive_shell".
std::shared_ptr<Pellmar::Services::ReflectionService> Registry(bool withDuplicate) {
    auto service =
        std::make_shared<Pellmar::Services::ReflectionService>([withDuplicate](Engine::TypeRegistry& registry) {
            registry.Register<AbilityScenario>("Pellmar.GamePlay.AbilityScenario");
            registry.Register<ShellScenario>("Test.ShellScenario").Base<AbilityScenario>();
            registry.Register<LightningScenario>("Test.LightningScenario").Base<AbilityScenario>();
            if (withDuplicate) registry.Register<OtherShellScenario>("Test.OtherShellScenario").Base<ShellScenario>();
        });
    service->Initialize();
    return service;
}

// Sets the id alone and leaves the other fields at their defaults; the runner finds a scenario by
// that id.
Pellmar::Configs::AbilityConfig Config(const std::string& id) {
    Pellmar::Configs::AbilityConfig config;
    config.Id = id;
    return config;
}

// The runner gets a registry without duplicates but is not initialized here.
struct AbilityRunnerTest : ::testing::Test {
    Support::GameRuntime runtime;
    Engine::Scheduler& scheduler = runtime.Service<Engine::Scheduler>();
    Engine::Scene& scene = runtime.Service<Engine::Scene>();
    AbilityRunner runner{Registry(false)};

    AbilityRunnerTest() { journal.clear(); }

    // The ability is a local that dies on return, while the run it started is still suspended.
    // This is how the tests show that a run doesn't depend on the ability's lifetime.
    void Fire(const std::string& id) {
        Ability ability(Config(id), 1);
        runner.RunAbilityScenario(ability);
    }

    // Builds one ability's entry, with a new scene object per resource id. The objects share a
    // name, so the tests tell them apart by reference.
    AbilitiesResources::AbilityResourcesPair Pair(std::string abilityId, std::vector<std::string> resourceIds) {
        AbilitiesResources::AbilityResourcesPair pair;
        pair.AbilityId = std::move(abilityId);
        for (std::string& id : resourceIds) {
            pair.Pairs.push_back(
                {std::move(id), Engine::ObjectRef<Engine::GameObject>(scene.CreateObject("template"))});
        }
        return pair;
    }
};

}  // namespace

TEST_F(AbilityRunnerTest, MakesOneScenarioPerConcreteSubclassKeyedById) {
    runner.Initialize();
    ASSERT_NE(runner.FindScenario("explosive_shell"), nullptr);
    ASSERT_NE(runner.FindScenario("lightning_strike"), nullptr);
    // An id that no registered class has gives null rather than an exception; the failure comes
    // when such an ability is run.
    EXPECT_EQ(runner.FindScenario("kamikaze_bots"), nullptr);
    EXPECT_NE(dynamic_cast<ShellScenario*>(runner.FindScenario("explosive_shell")), nullptr);
    // 20 is the damage a scenario has before SetDamage is called.
    EXPECT_FLOAT_EQ(runner.FindScenario("explosive_shell")->ConstantDamage(), 20.0f);
}

TEST_F(AbilityRunnerTest, TwoScenariosWithOneIdFailInitialize) {
    AbilityRunner duplicated(Registry(true));
    try {
        duplicated.Initialize();
        // Reached only if Initialize didn't throw. FAIL returns from the test and throws nothing,
        // so the catch below can't swallow it.
        FAIL() << "expected a failure";
    } catch (const Engine::Exception& error) {
        EXPECT_NE(std::string(error.what()).find("'explosive_shell'"), std::string::npos) << error.what();
    }
}

TEST_F(AbilityRunnerTest, ResourcesGoToTheScenarioOfTheirIdAndMissingOnesGiveAnEmptyMap) {
    runner.Initialize();
    auto resources = std::make_shared<AbilitiesResources>();
    // The second entry matches no scenario and must be passed over without a failure, while
    // lightning_strike has no entry and must end up with an empty map.
    resources->Resources = {Pair("explosive_shell", {"projectile", "explosion"}), Pair("unknown_ability", {"x"})};
    runner.SetAbilityResources(resources);
    const AbilityScenario& shell = *runner.FindScenario("explosive_shell");
    ASSERT_EQ(shell.Resources().size(), 2u);
    EXPECT_EQ(shell.Resources().at("projectile"), resources->Resources[0].Pairs[0].GameObject);
    EXPECT_EQ(shell.Resources().at("explosion"), resources->Resources[0].Pairs[1].GameObject);
    EXPECT_TRUE(runner.FindScenario("lightning_strike")->Resources().empty());

    // A later scene's resources replace every scenario's templates.
    auto later = std::make_shared<AbilitiesResources>();
    // Names lightning_strike alone, so the shell must go from two templates to none and lightning
    // from none to one.
    later->Resources = {Pair("lightning_strike", {"explosion"})};
    runner.SetAbilityResources(later);
    EXPECT_TRUE(runner.FindScenario("explosive_shell")->Resources().empty());
    EXPECT_EQ(runner.FindScenario("lightning_strike")->Resources().size(), 1u);
}

// A good set is applied first to give a state to compare with: one template for the shell, none
// for lightning. Each bad set must be refused before any scenario is touched.
TEST_F(AbilityRunnerTest, RepeatedIdsInTheResourcesFailAndChangeNoScenario) {
    runner.Initialize();
    auto good = std::make_shared<AbilitiesResources>();
    good->Resources = {Pair("explosive_shell", {"projectile"})};
    runner.SetAbilityResources(good);

    struct Case {
        const char* Name;
        std::vector<AbilitiesResources::AbilityResourcesPair> Pairs;
        const char* Message;
    };
    const std::vector<Case> cases = {
        {"ability twice",
         {Pair("lightning_strike", {"explosion"}), Pair("lightning_strike", {"fire"})},
         "the ability id 'lightning_strike' twice"},
        {"resource twice", {Pair("explosive_shell", {"explosion", "explosion"})}, "the resource id 'explosion' twice"},
    };
    // In the first case the first lightning entry is valid by itself; a runner that applied
    // entries while checking them would leave lightning with one template, and the last check
    // would fail.
    for (const Case& c : cases) {
        auto bad = std::make_shared<AbilitiesResources>();
        bad->Resources = c.Pairs;
        try {
            runner.SetAbilityResources(bad);
            ADD_FAILURE() << c.Name << ": expected a failure";
        } catch (const Engine::Exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.Message), std::string::npos) << c.Name << ": " << error.what();
        }
        EXPECT_EQ(runner.FindScenario("explosive_shell")->Resources().size(), 1u) << c.Name;
        EXPECT_TRUE(runner.FindScenario("lightning_strike")->Resources().empty()) << c.Name;
    }
}

TEST_F(AbilityRunnerTest, SetDamageReachesEveryScenario) {
    runner.Initialize();
    runner.SetDamage(100.0f);
    EXPECT_FLOAT_EQ(runner.FindScenario("explosive_shell")->ConstantDamage(), 100.0f);
    EXPECT_FLOAT_EQ(runner.FindScenario("lightning_strike")->ConstantDamage(), 100.0f);
    Fire("lightning_strike");
    // Read without stepping the runtime: the line is written during the Fire call itself.
    EXPECT_EQ(journal.front(), "lightning_strike runs for lightning_strike on no field dealing 100 with 0 resources");
}

TEST_F(AbilityRunnerTest, RunsStartAtOnceAndGoOnByThemselvesAfterTheAbilityIsGone) {
    runner.Initialize();
    Fire("explosive_shell");
    Fire("explosive_shell");
    Fire("lightning_strike");
    // Three lines before any frame: each run goes on to its first co_await inside the call that
    // starts it.
    EXPECT_EQ(journal.size(), 3u);
    runtime.Step(0.1f);
    // The two shell runs share one scenario object and overlap, and each still finishes. The
    // "done" lines come in the order the runs were started.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "explosive_shell runs for explosive_shell on no field dealing 20 with 0 resources",
                           "explosive_shell runs for explosive_shell on no field dealing 20 with 0 resources",
                           "lightning_strike runs for lightning_strike on no field dealing 20 with 0 resources",
                           "explosive_shell done", "explosive_shell done", "lightning_strike done"}));
    EXPECT_TRUE(scheduler.UnobservedFailures().empty());
}

TEST_F(AbilityRunnerTest, AnIdWithoutAScenarioFailsInsideTheRunWithItsMessage) {
    runner.Initialize();
    Engine::Log::Capture log;
    // The error is thrown inside the run's task, so the caller doesn't see it. It surfaces as an
    // unobserved failure on the scheduler and as an error in the log.
    EXPECT_NO_THROW(Fire("kamikaze_bots"));
    runtime.Step(0.1f);
    EXPECT_TRUE(journal.empty());
    ASSERT_EQ(scheduler.UnobservedFailures().size(), 1u);
    EXPECT_NE(scheduler.UnobservedFailures()[0].find("Scenario with id; kamikaze_bots not registered."),
              std::string::npos)
        << scheduler.UnobservedFailures()[0];
    EXPECT_TRUE(log.Contains("Scenario with id; kamikaze_bots not registered.", Engine::LogLevel::Error));
}

TEST_F(AbilityRunnerTest, TheShippedResourcesGiveEachAbilityItsTemplates) {
    // The component and asset types are registered before the load, which needs them to build the
    // asset and its templates.
    Engine::RegisterPresentationComponents();
    Engine::RegisterAsset<AbilitiesResources>();
    const auto shipped =
        runtime.Service<Engine::Resources>().LoadAsset<AbilitiesResources>("Abilities/AbilitiesResources");
    // The map sorts the abilities, but each vector keeps the asset's order, so the comparison
    // below also fixes the order of resource ids within an ability.
    std::map<std::string, std::vector<std::string>> ids;
    for (const auto& ability : shipped->Resources) {
        for (const auto& pair : ability.Pairs) {
            EXPECT_TRUE(pair.GameObject.Exists()) << ability.AbilityId << " " << pair.Id;
            ids[ability.AbilityId].push_back(pair.Id);
        }
    }
    EXPECT_EQ(ids, (std::map<std::string, std::vector<std::string>>{
                       {"explosive_shell", {"projectile", "explosion"}},
                       {"lightning_strike", {"explosion"}},
                       {"kamikaze_bots", {"bots"}},
                       {"molotov_cocktail", {"projectile", "explosion", "fire"}}}));
    runner.Initialize();
    // The test registry knows two of the four abilities; the entries for the others find no
    // scenario and must not cause a failure.
    EXPECT_NO_THROW(runner.SetAbilityResources(shipped));
}

TEST_F(AbilityRunnerTest, TheCooldownStartsEvenWhenTheScenarioFails) {
    Engine::Log::Capture log;
    runner.Initialize();
    // No test scenario has this id, so the run is bound to fail.
    Ability ability(Config("molotov_cocktail"), 1);
    // Joins the two the way a battle would: activating the ability raises the event, and the
    // handler starts the run. Since the failure stays inside the task, Activate carries on and
    // starts the cooldown.
    ability.Activated().Add([this](Pellmar::MetaGame::IReadOnlyAbility& fired) { runner.RunAbilityScenario(fired); });
    ability.Activate();
    runtime.Step(0.1f);
    EXPECT_EQ(scheduler.UnobservedFailures().size(), 1u);
    EXPECT_FALSE(ability.IsReady());
    EXPECT_GT(ability.ElapsedCooldown().Value(), 0.0f);
}
