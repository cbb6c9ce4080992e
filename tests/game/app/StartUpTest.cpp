/*
 * Runs the application's start-up from end to end and checks it through a journal of text lines,
 * the save folder and the scheduler's failure records. The StartUp fixture points a runtime at
 * scratch folders and registers the entry point; Run loads the first scene, adds scene entries and
 * steps frames, so the sequence meets the entries while it runs. TestSceneEntry writes a line at
 * each phase it is called for, which makes the journal's order the order of the steps. The project
 * container and the entry-point registration outlive a single runtime, so they have to be undone
 * after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/di/DiContainer.h"
#include "engine/files/Files.h"
#include "engine/host/Host.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/Scheduler.h"
#include "framework/metacore/IPersistentDataProvider.h"
#include "framework/metacore/IStaticDataLocator.h"
#include "framework/mvvm/ILayoutFactory.h"
#include "framework/mvvm/IViewLogicFactory.h"
#include "framework/ui/IInputProvider.h"
#include "framework/ui/IUIService.h"
#include "game/app/ApplicationEntry.h"
#include "game/app/IConfigInitializer.h"
#include "game/app/SceneEntry.h"
#include "game/battle/abilities/AbilityRunner.h"
#include "game/configs/PlayerConfigRepository.h"
#include "game/configs/RewardsRepository.h"
#include "game/metagame/PlayerRepository.h"
#include "game/metagame/RewardService.h"
#include "game/services/IReflectionService.h"
#include "game/views/GameObjectProvider.h"
#include "support/Saves.h"
#include "support/TempFolder.h"

using Engine::DiContainer;
using Orvelt::MetaCore::IPersistentDataProvider;
using Orvelt::MetaCore::IStaticDataLocator;
using Pellmar::MetaGame::IPlayerRepository;
using Pellmar::MetaGame::IRewardService;

namespace {

// Global because the entries are built by the scene, which gives no chance to hand them a journal.
// It is emptied by the fixture and again for each case of the failure test, so lines of an earlier
// run don't count.
std::vector<std::string> journal;

// Stands in for the battle's entry: notes what it finds at each phase.
class TestSceneEntry : public Pellmar::SceneEntry {
public:
    // Starts the lines for both phases and the battle's end. A test may set it after AddComponent,
    // because the phases run later, during the frames.
    std::string Name = "entry";
    // Goes to ReloadConfigs unchanged; the failure test sets "no-such-key" here to make the load
    // fail.
    std::string ConfigsKey = "main";

protected:
    // The first phase, run while the repositories are registered but hold no data and the player
    // model is unbound. The entry loads the configs itself, so the lines before the co_await
    // describe the state without data and those after it the loaded one. A failed load leaves the
    // coroutine at the co_await, and the second phase is never reached.
    Engine::Task<> OnResolveConfigs() override {
        DiContainer& container = DiContainer::Project();
        journal.push_back(Name + ": resolve configs");
        // Ten bindings folded into one flag: if one is missing, the "infrastructure bound" line
        // drops out and the journal comparison fails. The two pools share a type and differ only
        // by their key.
        const bool infrastructure =
            container.HasBinding<Pellmar::Services::IReflectionService>() &&
            container.HasBinding<IStaticDataLocator>() && container.HasBinding<Orvelt::MetaCore::IStaticDataLoader>() &&
            container.HasBinding<Pellmar::Services::IConfigInitializer>() &&
            container.HasBinding<Pellmar::Pooling::GameObjectProvider>("ui-pool") &&
            container.HasBinding<Orvelt::UISystem::IUIService>() &&
            container.HasBinding<Pellmar::Pooling::GameObjectProvider>("gameplay-pool") &&
            container.HasBinding<Orvelt::MVVM::ILayoutFactory>() &&
            container.HasBinding<Orvelt::MVVM::IViewLogicFactory>() && container.HasBinding<IPersistentDataProvider>();
        if (infrastructure) journal.push_back("infrastructure bound");
        // The UI service exists already: it listens to the stage and its pool holds the stash.
        const auto* entry = Engine::CurrentScene().FindFirstObjectOfType<Pellmar::ApplicationEntry>();
        const Orvelt::UISystem::UICanvasHolder& holder = entry->CanvasHolder.Get();
        // The service is bound as IUIService, so the input side of the same object is reached by a
        // cast.
        const auto input = std::dynamic_pointer_cast<Orvelt::UISystem::IInputProvider>(
            container.Resolve<Orvelt::UISystem::IUIService>());
        // The probe is a made-up click on the canvas's panel: the flag turns true only if the
        // service passes that click on as a root click.
        bool backgroundHeard = false;
        // The handler writes to a local of this phase through a reference, so it is removed right
        // after the click, before the local can go out of use.
        const auto listening = input->OnRootClickDetected().Add([&](const auto&) { backgroundHeard = true; });
        holder.ClickPanel().OnPointerClick(Engine::UI::PointerEventData{});
        input->OnRootClickDetected().Remove(listening);
        if (backgroundHeard && !holder.Stash().GetGameObject().ActiveSelf())
            journal.push_back("ui service over the stage");
        if (!container.Resolve<Pellmar::Services::IReflectionService>()->Types().empty()) {
            journal.push_back("registry built");
        }
        const auto locator = container.Resolve<IStaticDataLocator>();
        // A registered repository can be fetched before the load, but its Data() is still null.
        // With the five repositories the line reads "5 repositories registered, empty".
        const bool unloaded = !locator->Get<Pellmar::Configs::PlayerConfigRepository>()->Data();
        journal.push_back(std::to_string(locator->Repositories().size()) + " repositories registered" +
                          (unloaded ? ", empty" : ""));
        // HasBinding asks without resolving, so the absence can be noted. OnInitialize resolves
        // the same interface, which places the binding of the model between the two phases.
        if (!container.HasBinding<IPlayerRepository>()) journal.push_back("model not bound yet");
        co_await container.Resolve<Pellmar::Services::IConfigInitializer>()->ReloadConfigs(ConfigsKey);
        journal.push_back("configs loaded");
        // Asks the player table the same question as before the load, and the rewards table
        // whether it has rows, so a load that ends without filling them loses this line.
        if (locator->Get<Pellmar::Configs::PlayerConfigRepository>()->Data() &&
            !locator->Get<Pellmar::Configs::RewardsRepository>()->All().empty()) {
            journal.push_back("tables filled");
        }
    }

    // The second phase, entered once the configs are loaded and the model is bound. It plays a
    // minimal battle: look at the player, grant one reward, wait a frame and end.
    Engine::Task<> OnInitialize() override {
        DiContainer& container = DiContainer::Project();
        journal.push_back(Name + ": initialize");
        const auto player = container.Resolve<IPlayerRepository>()->Entity();
        // FindScenario is called on the concrete runner, so the interface is cast down first. A
        // hit shows that the runner has already built its scenarios by this phase.
        const auto runner = std::dynamic_pointer_cast<Pellmar::GamePlay::AbilityRunner>(
            container.Resolve<Pellmar::GamePlay::IAbilityRunner>());
        if (runner && runner->FindScenario("explosive_shell")) journal.push_back("ability scenarios found");
        if (player)
            journal.push_back("player restored, soft " +
                              player->Money().Currencies().At("soft")->CurrentAmount().ToString());
        // Without a save the player starts at soft 0, and this reward from the packaged configs
        // adds 1. The journal therefore reads 0, then 1, and the save test looks for 1.0 in the
        // file.
        container.Resolve<IRewardService>()->ApplyReward("default-reward");
        journal.push_back("after a kill, soft " + player->Money().Currencies().At("soft")->CurrentAmount().ToString());
        // Suspends the phase, so "battle over" is written in a later frame and appears only if the
        // scheduler resumes the entry.
        co_await Engine::NextFrame();
        journal.push_back(Name + ": battle over");
    }
};

// The file's text once the current runtime's background saves are done.
std::string Read(const std::filesystem::path& path) {
    // Saves are written in the background; reading before they finish could give the old text or
    // no file. A file that can't be opened reads as an empty string.
    Support::WaitForSaves();
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The packaged entry template and configs, and an empty first scene, in a folder of their own:
// the tests don't depend on what the shipped scenes hold.
class TestResources {
public:
    // The folder member exists before this body runs, so its path can be copied into. Configs
    // needs the recursive option, as a plain copy would not descend into its subfolders.
    TestResources() {
        const std::filesystem::path shipped = PELLMAR_RESOURCES_DIR;
        const std::filesystem::path root = _folder.Path();
        std::filesystem::copy_file(shipped / "ApplicationEntry.json", root / "ApplicationEntry.json");
        std::filesystem::copy(shipped / "Configs", root / "Configs", std::filesystem::copy_options::recursive);
        _folder.Write("Scenes/Empty.json", R"({"objects":[]})");
    }
    const std::string& Root() const { return _folder.Path(); }

private:
    Support::TempFolder _folder;
};

// Resource name relative to the root, without the ".json" that the file has on disk.
constexpr const char* FirstScene = "Scenes/Empty";

// The runtime is declared first because the scene and scheduler references are taken from it.
struct StartUp : ::testing::Test {
    Engine::Runtime runtime;
    Support::TempFolder saves;
    TestResources resources;
    Engine::Scene& scene = runtime.Service<Engine::Scene>();
    Engine::Scheduler& scheduler = runtime.Service<Engine::Scheduler>();

    // Starts from an empty journal and container, then sets both paths before a scene is loaded,
    // since the start-up reads saves and resources through them. Registering the application runs
    // nothing yet; Main waits for the first scene.
    StartUp() {
        journal.clear();
        DiContainer::ResetProject();
        runtime.Service<Engine::Files>().SetPersistentDataPath(saves.Path());
        runtime.Service<Engine::Resources>().SetRoot(resources.Root());
        Pellmar::RegisterApplication();
    }
    // The registration is not tied to this runtime, so left in place it would run Main in a later
    // test. The container is emptied here, in the body, while the runtime that its objects were
    // made under still exists.
    ~StartUp() override {
        Engine::UnregisterEntryPoint(&Pellmar::ApplicationEntry::Main);
        DiContainer::ResetProject();
    }

    // Loads the first scene (which runs Main), adds the scene's entries and runs frames.
    void Run(std::function<void()> populate, int frames = 20) {
        // The entries are added after the load and before the first frame, in time for the
        // sequence to find them. Twenty frames of 1/60 s make about a third of a second of game
        // time.
        scene.LoadScene(FirstScene);
        populate();
        runtime.StepFrames(frames, 1.0f / 60.0f);
    }
    std::filesystem::path SaveFile() const { return std::filesystem::path(saves.Path()) / "player-data"; }
};

}  // namespace

// Compares the whole journal, so a missing, extra or misplaced step fails. The reward must also
// have reached the save file, not just the model in memory.
TEST_F(StartUp, RunsEveryStepInOrderOverTheSceneEntry) {
    Run([&] { scene.CreateObject("Battle").AddComponent<TestSceneEntry>(); });
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "entry: resolve configs", "infrastructure bound", "ui service over the stage",
                           "registry built", "5 repositories registered, empty", "model not bound yet",
                           "configs loaded", "tables filled", "entry: initialize", "ability scenarios found",
                           "player restored, soft 0", "after a kill, soft 1", "entry: battle over"}));
    EXPECT_TRUE(scheduler.UnobservedFailures().empty());
    EXPECT_NE(Read(SaveFile()).find(R"("money":{"soft":1.0,"hard":0.0})"), std::string::npos);
    // The entry object is kept across scene loads and the sequence is not repeated.
    ASSERT_NE(scene.FindFirstObjectOfType<Pellmar::ApplicationEntry>(), nullptr);
    scene.LoadScene(FirstScene);
    runtime.StepFrames(3, 1.0f / 60.0f);
    EXPECT_NE(scene.FindFirstObjectOfType<Pellmar::ApplicationEntry>(), nullptr);
    // Thirteen is the length of the list above; a second pass through either phase would add
    // lines.
    EXPECT_EQ(journal.size(), 13u);
}

// Both files carry ".tmp", but only the first begins with the save's own name. The clean-up must
// go by that name, or it would delete files that aren't the game's.
TEST_F(StartUp, RemovesTheTemporaryFilesOfInterruptedSaves) {
    const std::filesystem::path stale = std::filesystem::path(saves.Path()) / "player-data.tmp-Q1w2E3";
    const std::filesystem::path foreign = std::filesystem::path(saves.Path()) / "notes.tmp";
    // Each stream is a temporary, closed at the end of its statement, so the file is complete on
    // disk before the start-up looks at the folder.
    std::ofstream(stale) << "{\"stats_levels\":[";
    std::ofstream(foreign) << "kept";
    Run([&] { scene.CreateObject("Battle").AddComponent<TestSceneEntry>(); });
    EXPECT_TRUE(scheduler.UnobservedFailures().empty());
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(foreign));
}

TEST_F(StartUp, ASecondInstanceOnTheDataFolderEndsAtStart) {
    // Held until the test ends, so the start-up finds the folder taken.
    const auto other = Engine::DataFolderLock::TryAcquire(saves.Path());
    ASSERT_NE(other, nullptr);
    const std::filesystem::path inUse = std::filesystem::path(saves.Path()) / "player-data.tmp-Q1w2E3";
    std::ofstream(inUse) << "being written";
    Run([&] { scene.CreateObject("Battle").AddComponent<TestSceneEntry>(); });
    // The start-up is essential: its failure ends the run, and is told once, as the fatal one.
    EXPECT_NE(scheduler.FatalFailure().find("Another instance of the game is using the data folder " +
                                            runtime.Service<Engine::Files>().PersistentDataPath()),
              std::string::npos)
        << scheduler.FatalFailure();
    EXPECT_TRUE(scheduler.UnobservedFailures().empty());
    // No phase line at all: the lock is checked before the scene entry is called.
    EXPECT_TRUE(journal.empty());
    // With the folder free, a file of this name is removed, as the test above shows. Here it may
    // be another instance's save in progress, so the lock has to be checked before the clean-up.
    EXPECT_TRUE(std::filesystem::exists(inUse));
    EXPECT_FALSE(std::filesystem::exists(SaveFile()));
}

// The inactive entry is created first, so it would win if activity were ignored; "second" is
// active but comes later, so only the order rules it out.
TEST_F(StartUp, OnlyTheFirstActiveSceneEntryTakesPart) {
    Run([&] {
        auto& inactive = scene.CreateObject("Inactive");
        inactive.AddComponent<TestSceneEntry>().Name = "inactive";
        inactive.SetActive(false);
        scene.CreateObject("First").AddComponent<TestSceneEntry>().Name = "first";
        scene.CreateObject("Second").AddComponent<TestSceneEntry>().Name = "second";
    });
    EXPECT_EQ(journal.front(), "first: resolve configs");
    for (const std::string& line : journal) {
        EXPECT_EQ(line.find("second"), std::string::npos) << line;
        EXPECT_EQ(line.find("inactive"), std::string::npos) << line;
    }
    // Together with the check of the front line, this shows that the chosen entry went through
    // both phases to the end.
    EXPECT_EQ(journal.back(), "first: battle over");
}

// The sequence fails when it looks for the scene entry, by which time the locator and its five
// repositories are in the container. The model is bound later, so it must be absent.
TEST_F(StartUp, WithoutASceneEntryStopsAfterRegisteringTheRepositories) {
    Run([] {});
    EXPECT_NE(scheduler.FatalFailure().find("no active SceneEntry"), std::string::npos) << scheduler.FatalFailure();
    EXPECT_EQ(DiContainer::Project().Resolve<IStaticDataLocator>()->Repositories().size(), 5u);
    EXPECT_FALSE(DiContainer::Project().HasBinding<IPlayerRepository>());
    EXPECT_TRUE(journal.empty());
}

// Each case breaks one input and expects the fatal message to name it, no second phase, and the
// save file left as it was.
TEST_F(StartUp, AFailureEndsTheSequenceWithItsMessage) {
    struct Case {
        const char* Name;
        const char* ConfigsKey;
        const char* SaveText;  // null: no save file
        const char* Message;
    };
    const std::vector<Case> cases = {
        {"missing configs", "no-such-key", nullptr, "Can't load data to repository with id: abilities-config"},
        {"save without stats", "main", "{}", R"(player-data: it has no stat levels ("stats_levels"))"},
        {"save not JSON", "main", "{\"stats_levels\":[", "player-data: Not valid JSON"},
        {"negative money", "main", R"({"stats_levels":[],"money":{"soft":-5.0}})",
         R"(player-data: its "soft" amount is below zero (-5.0))"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // A runtime per case keeps one case's fatal failure out of the next. Main is not
        // registered again: the fixture's registration serves these runtimes too.
        Engine::Runtime caseRuntime;
        Support::TempFolder caseSaves;
        caseRuntime.Service<Engine::Files>().SetPersistentDataPath(caseSaves.Path());
        caseRuntime.Service<Engine::Resources>().SetRoot(resources.Root());
        auto& caseScheduler = caseRuntime.Service<Engine::Scheduler>();
        auto& caseScene = caseRuntime.Service<Engine::Scene>();
        DiContainer::ResetProject();
        journal.clear();
        const std::filesystem::path saveFile = std::filesystem::path(caseSaves.Path()) / "player-data";
        // Written before the scene load, because that starts the sequence. A null text leaves the
        // folder empty, as for a new player.
        if (c.SaveText != nullptr) std::ofstream(saveFile, std::ios::binary) << c.SaveText;

        caseScene.LoadScene(FirstScene);
        caseScene.CreateObject("Battle").AddComponent<TestSceneEntry>().ConfigsKey = c.ConfigsKey;
        caseRuntime.StepFrames(20, 1.0f / 60.0f);

        EXPECT_TRUE(caseScheduler.UnobservedFailures().empty());
        EXPECT_NE(caseScheduler.FatalFailure().find(c.Message), std::string::npos) << caseScheduler.FatalFailure();
        for (const std::string& line : journal) EXPECT_EQ(line.find("initialize"), std::string::npos);
        // A save that can't be used must stay byte for byte as it was, so the player's data isn't
        // replaced by a fresh start. Where there was no file, a failed start must not create one.
        if (c.SaveText != nullptr) EXPECT_EQ(Read(saveFile), c.SaveText);
        else EXPECT_FALSE(std::filesystem::exists(saveFile));
        // Done before the case's runtime is destroyed at the end of the loop body, so the bound
        // objects go first.
        DiContainer::ResetProject();
    }
}

// Checks the last link: the failure has to come out of Host::Run as exit code 1. The host makes
// its own runtime, so the fixture isn't used, and its set-up and clean-up are repeated by hand.
TEST(StartUpHost, AHeadlessRunWhoseStartUpFailsExitsWithAFailure) {
    DiContainer::ResetProject();
    Support::TempFolder saves;
    TestResources resources;
    Pellmar::RegisterApplication();
    Engine::HostOptions options;
    options.Headless = true;
    options.Frames = 10;
    options.FirstScene = FirstScene;
    Engine::Host host(options);
    // The paths are set between building the host and running it, so the run uses the scratch
    // folders.
    host.GetRuntime().Service<Engine::Files>().SetPersistentDataPath(saves.Path());
    host.GetRuntime().Service<Engine::Resources>().SetRoot(resources.Root());
    // A first scene without a scene entry stops the sequence at its third step.
    const int code = host.Run();
    Engine::UnregisterEntryPoint(&Pellmar::ApplicationEntry::Main);
    DiContainer::ResetProject();
    EXPECT_EQ(code, 1);
}
