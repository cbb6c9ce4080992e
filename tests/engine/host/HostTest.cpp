/*
 * Tests the command line of the host and whole headless runs, from options to exit code. The
 * option tests call ParseHostOptions, HostUsage and HostHelp directly. The run tests write a small
 * scene to a temporary folder, point the host's Resources at it after construction and before Run,
 * and then check the exit code, the number of frames and the failure texts. Flows that must fail
 * are started through entry points, which are registered before the run and have to be
 * unregistered after it, or later runs would start them too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/files/DurableWriter.h"
#include "engine/files/Files.h"
#include "engine/host/Host.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"
#include "support/TempFolder.h"

using namespace Engine;

namespace {

TEST(HostOptions, ParsesEngineOptionsAndRefusesTheRest) {
    const char* good[] = {"pellmar", "--headless", "--frames", "12"};
    const HostOptions options = ParseHostOptions(4, good);
    EXPECT_TRUE(options.Headless);
    EXPECT_EQ(options.Frames, 12);
    // With a count of 1 only the program name is looked at, so these lines show the defaults: no
    // frame limit, the battle scene and no seed.
    EXPECT_EQ(ParseHostOptions(1, good).Frames, -1);
    EXPECT_EQ(ParseHostOptions(1, good).FirstScene, "Scenes/Battle");
    EXPECT_FALSE(ParseHostOptions(1, good).Seed.has_value());
    const char* scene[] = {"pellmar", "--scene", "Scenes/VideoBattle.json"};
    EXPECT_EQ(ParseHostOptions(3, scene).FirstScene, "Scenes/VideoBattle.json");
    // Covers missing values, empty values, trailing characters, values given to flags that take
    // none, and unknown options. The seed 18446744073709551616 is 2^64, one more than 64 bits can
    // hold, and 99999999999 does not fit in 32 bits.
    for (std::vector<const char*> bad : {std::vector<const char*>{"pellmar", "--frames"},
                                         {"pellmar", "--frames", "-1"},
                                         {"pellmar", "--scene"},
                                         {"pellmar", "--scene", ""},
                                         {"pellmar", "--frames", "3x"},
                                         {"pellmar", "--fast"},
                                         {"pellmar", "--frames="},
                                         {"pellmar", "--frames=-5"},
                                         {"pellmar", "--headless=yes"},
                                         {"pellmar", "--help=all"},
                                         {"pellmar", "--seed", "-1"},
                                         {"pellmar", "--seed=18446744073709551616"},
                                         {"pellmar", "--frames=99999999999"},
                                         {"pellmar", "--resources"},
                                         {"pellmar", "-x"}}) {
        EXPECT_THROW(ParseHostOptions(static_cast<int>(bad.size()), bad.data()), Exception) << bad.back();
    }
}

TEST(HostOptions, TakesValuesAfterAnEqualsSignAsWellAsInTheNextArgument) {
    const char* joined[] = {"pellmar",
                            "--frames=600",
                            "--screenshot=shot.png",
                            "--scene=Scenes/VideoBattle",
                            "--resources=/r/s",
                            "--seed=18446744073709551615"};
    const HostOptions options = ParseHostOptions(6, joined);
    EXPECT_EQ(options.Frames, 600);
    EXPECT_EQ(options.Screenshot, "shot.png");
    EXPECT_EQ(options.FirstScene, "Scenes/VideoBattle");
    EXPECT_EQ(options.ResourcesFolder, "/r/s");
    // The largest unsigned 64-bit number, 2^64 - 1, is still accepted; one more is refused in the
    // test above.
    EXPECT_EQ(options.Seed, 18446744073709551615u);
    const char* apart[] = {"pellmar", "--seed", "42", "--resources", "/r"};
    EXPECT_EQ(ParseHostOptions(5, apart).Seed, 42u);
    EXPECT_EQ(ParseHostOptions(5, apart).ResourcesFolder, "/r");
    // A value may itself hold "=".
    const char* equals[] = {"pellmar", "--screenshot=a=b.png"};
    EXPECT_EQ(ParseHostOptions(2, equals).Screenshot, "a=b.png");
}

// The screenshot is always a PNG, whatever its name says: a name ending otherwise is refused
// (and the platform's main answers 2 for it, as for every bad option).
TEST(HostOptions, TakesOnlyScreenshotNamesEndingInPng) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // Only the last four characters count, in any letter case, so a bare ".png" passes. "png"
    // lacks the point, and a slash or a space after the ending makes it a different ending.
    const Case cases[] = {
        {"shot.png", true},   {"out/frame 600.PNG", true},
        {"a.Png", true},      {".png", true},
        {"x.jpg", false},     {"shot", false},
        {"png", false},       {"shot.png.jpg", false},
        {"shot.pn", false},   {"shot.png/", false},
        {"shot.jpeg", false}, {"shot.png ", false},
    };
    for (const Case& c : cases) {
        // The argument list keeps only a pointer to this text, so the string has to live as long
        // as the parsing below.
        const std::string joined = std::string("--screenshot=") + c.name;
        for (std::vector<const char*> args : {std::vector<const char*>{"pellmar", "--screenshot", c.name},
                                              std::vector<const char*>{"pellmar", joined.c_str()}}) {
            if (c.accepted) {
                EXPECT_EQ(ParseHostOptions(static_cast<int>(args.size()), args.data()).Screenshot, c.name);
                continue;
            }
            try {
                ParseHostOptions(static_cast<int>(args.size()), args.data());
                ADD_FAILURE() << c.name << " was taken";
            } catch (const Exception& e) {
                const std::string message = e.what();
                // The reason comes first and the usage follows in the same message, which is why
                // the start is compared here and the usage searched for separately.
                EXPECT_TRUE(message.starts_with("--screenshot writes a PNG file, so its name must end in .png, not '" +
                                                std::string(c.name) + "'."))
                    << message;
                EXPECT_NE(message.find("usage: "), std::string::npos) << message;
            }
        }
    }
}

TEST(HostOptions, AsksForHelpAndVersionAndListsEveryOptionOnItsOwnLine) {
    for (const char* help : {"--help", "-h"}) {
        const char* args[] = {"pellmar", help};
        EXPECT_TRUE(ParseHostOptions(2, args).ShowHelp) << help;
    }
    const char* version[] = {"pellmar", "--version"};
    EXPECT_TRUE(ParseHostOptions(2, version).ShowVersion);
    const std::string usage = HostUsage("pellmar");
    EXPECT_TRUE(usage.starts_with("usage: pellmar "));
    for (const char* option : {"--headless", "--frames N", "--screenshot FILE", "--scene PATH", "--resources DIR",
                               "--seed N", "--help, -h", "--version"}) {
        // The line break and two spaces before the option, and the space after it, prove that it
        // opens a line of its own. A mention inside another option's description would not match.
        EXPECT_NE(usage.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    }
}

// --help: the options as HostUsage lists them, then the keys, the data folder with the game's
// files, and what each exit code means; a game without a data folder of its own shows none.
TEST(HostOptions, HelpAddsTheKeysTheDataFolderAndTheExitCodesToTheOptions) {
    GameIdentity game;
    game.Command = "pellmar";
    game.Organization = "Maker";
    game.Application = "Game";
    // The game's two help texts are complete lines, line breaks included, and must turn up in the
    // help unchanged.
    game.HelpKeys = "  F9                 the game's key\n";
    game.HelpDataFiles = "  record             the game's file\n";
    const std::string help = HostHelp(game);
    EXPECT_TRUE(help.starts_with(HostUsage("pellmar"))) << help;
    const std::size_t options = HostUsage("pellmar").size();
    // Each search starts where the previous part ended, so a part that stands too early counts as
    // missing. That checks the order along with the presence.
    std::size_t at = options;
    for (const std::string& part :
         {std::string("keys:\n  Escape, Ctrl+Q "), game.HelpKeys,
          std::string("data folder: $XDG_DATA_HOME/Maker/Game/\n"), std::string("(else ~/.local/share/Maker/Game/)\n"),
          game.HelpDataFiles, std::string("exit codes:\n  0 "), std::string("\n  1 "), std::string("\n  2 ")}) {
        const std::size_t found = help.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << part << "\n" << help;
        at = found + part.size();
    }
    // What follows the options fits a terminal of 80 columns.
    for (std::size_t start = options, end = 0; (end = help.find('\n', start)) != std::string::npos; start = end + 1) {
        // The difference leaves out the line break, so a line of exactly 80 characters passes.
        EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    }
    // HelpDataFiles is still set here, yet its lines must go too: without an application name
    // there is no folder for them to describe.
    game.Application.clear();
    EXPECT_EQ(HostHelp(game).find("data folder"), std::string::npos);
    EXPECT_EQ(HostHelp(game).find("record"), std::string::npos);
}

// A file that can't be opened gives an empty string, so a missing save shows up as a failed
// comparison and not as an exception.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The wait puts the throw into a later frame, after StartFailingFlow has returned. The failure
// therefore belongs to a flow nobody awaits, not to the entry point.
Task<> FailLater() {
    co_await NextFrame();
    throw Exception("lost flow");
}

// A named function, because registering and unregistering an entry point both go by its address.
void StartFailingFlow() { Forget(FailLater()); }

// The engine names no game: the folders come from the game's identity in the options, and
// --resources wins over the checkout's folder.
TEST(Host, PointsTheRuntimeAtTheFoldersTheGameNames) {
    Support::TempFolder data;
    const char* oldDataHome = std::getenv("XDG_DATA_HOME");
    // The text is copied because setenv may invalidate the pointer getenv returned. The optional
    // keeps a variable that was not set apart from one set to an empty text.
    const std::optional<std::string> restore = oldDataHome ? std::optional<std::string>(oldDataHome) : std::nullopt;
    ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    HostOptions options;
    options.Game.Organization = "Maker";
    options.Game.Application = "Game";
    options.Game.BuildResources = "/checkout/resources";
    {
        // The data home must already be set at this point, since the expected path is built from
        // the temporary folder. The inner block ends this host before the next one is made from
        // the changed options.
        Host host(options);
        EXPECT_EQ(host.GetRuntime().Service<Resources>().Root(), "/checkout/resources");
        EXPECT_EQ(host.GetRuntime().Service<Files>().PersistentDataPath(), data.File("Maker/Game/"));
    }
    options.ResourcesFolder = "/given";
    {
        Host host(options);
        EXPECT_EQ(host.GetRuntime().Service<Resources>().Root(), "/given");
    }
    // The environment is shared by every test in the process, so a variable that was absent is
    // removed again and not left behind empty.
    if (restore) ::setenv("XDG_DATA_HOME", restore->c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
}

// Gives each test a folder with one loadable scene and captures the log, so tests can check both
// what was logged and that nothing was.
struct HeadlessRun : ::testing::Test {
    // Runs at most five frames and returns the exit code. The host chooses a resource root when it
    // is built, so the root is replaced afterwards, in time for Run to load the first scene from
    // the fixture's folder.
    int Run(const std::string& firstScene) {
        HostOptions options;
        options.Headless = true;
        options.Frames = 5;
        options.FirstScene = firstScene;
        Host host(options);
        host.GetRuntime().Service<Resources>().SetRoot(folder.Path());
        int frames = 0;
        host.AddAfterFrame([&] { ++frames; });
        const int code = host.Run();
        // A run that started goes through all five frames even when it ends with code 1, as with
        // the lost flow below. Only the missing scene gives zero frames, because the run fails
        // before the first one.
        EXPECT_EQ(frames, code == 0 || firstScene != "Scenes/Missing" ? 5 : 0);
        return code;
    }

    // No test writes "Scenes/Missing", which is what makes that name fail to load.
    void SetUp() override { folder.Write("Scenes/Empty.json", R"({"objects": [{"name": "Nothing"}]})"); }
    Support::TempFolder folder;
    Log::Capture log;
};

TEST_F(HeadlessRun, RunsTheFramesAndSucceeds) { EXPECT_EQ(Run("Scenes/Empty"), 0); }

TEST_F(HeadlessRun, AnUnobservedFailureMakesTheRunFail) {
    RegisterEntryPoint(&StartFailingFlow);
    const int code = Run("Scenes/Empty");
    // Taken back before the checks, so that a failing check can't leave the flow registered for
    // later tests.
    UnregisterEntryPoint(&StartFailingFlow);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(log.Contains("lost flow"));
}

TEST_F(HeadlessRun, AMissingFirstSceneFails) {
    EXPECT_EQ(Run("Scenes/Missing"), 1);
    // Told by whoever runs the host (the platform's main), once.
    EXPECT_TRUE(log.Entries().empty());
}

// The two waits fix the moment of the failure: the test below expects exactly two finished frames.
Task<> FailEssentialAfterTwoFrames() {
    co_await NextFrame();
    co_await NextFrame();
    throw Exception("no save to read");
}

void StartEssentialFlow() { ForgetEssential(FailEssentialAfterTwoFrames()); }

// A headless host over the fixture's folder; frames -1 runs until something ends the run.
std::unique_ptr<Host> MakeHost(const std::string& folder, const std::string& scene, int frames,
                               std::optional<std::uint64_t> seed = {}) {
    HostOptions options;
    options.Headless = true;
    options.FirstScene = scene;
    options.Frames = frames;
    options.Seed = seed;
    auto host = std::make_unique<Host>(options);
    // The root has to be set before Run loads the first scene. Returning the host without running
    // it lets a test add callbacks and fetch services first.
    host->GetRuntime().Service<Resources>().SetRoot(folder);
    return host;
}

TEST_F(HeadlessRun, AFailedEssentialFlowEndsTheRunAtOnceAsAStartUpFailure) {
    RegisterEntryPoint(&StartEssentialFlow);
    // Without a frame limit only the failure can end this run. If it did not, the test would hang
    // instead of failing.
    const std::unique_ptr<Host> host = MakeHost(folder.Path(), "Scenes/Empty", -1);
    int frames = 0;
    host->AddAfterFrame([&] { ++frames; });
    const int code = host->Run();
    UnregisterEntryPoint(&StartEssentialFlow);
    EXPECT_EQ(code, 1);
    EXPECT_EQ(frames, 2);
    EXPECT_NE(host->StartUpFailure().find("no save to read"), std::string::npos) << host->StartUpFailure();
    // Not an unobserved failure as well: nothing says it a second and third time.
    EXPECT_EQ(host->ReportedFailures(), 0u);
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(HeadlessRun, ASignalToEndFinishesTheFrameAndFlushesTheSave) {
    // Each signal gets a new host and a file name of its own, so a save written for one signal
    // can't satisfy the check for the next.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        const std::string save = folder.File("save-" + std::to_string(signal));
        const std::unique_ptr<Host> host = MakeHost(folder.Path(), "Scenes/Empty", -1);
        auto& writer = host->GetRuntime().Service<DurableWriter>();
        int frames = 0;
        host->AddAfterFrame([&] {
            // The callback acts in the third frame only. The save is handed over just before the
            // signal, so it is still fresh when the run is told to end.
            if (++frames != 3) return;
            writer.Replace(save, "the last kill", "save");
            std::raise(signal);
        });
        EXPECT_EQ(host->Run(), 0);
        // Raised during the third frame, the signal lets that frame finish and no fourth one
        // begin. Being told to end is a success, hence the exit code 0.
        EXPECT_EQ(frames, 3);
        // Read while the host still exists, so the write must have been completed by Run itself
        // and not by the host's destruction.
        EXPECT_EQ(ReadFile(save), "the last kill");
    }
}

TEST_F(HeadlessRun, ARunWhoseNewestSaveIsNotOnTheDiskFailsAndSaysWhichFileAndWhy) {
    const std::string save = folder.File("player-data");
    // A folder in the file's place makes each attempt fail, since a file can't be renamed over it.
    std::filesystem::create_directory(save);
    const std::unique_ptr<Host> host = MakeHost(folder.Path(), "Scenes/Empty", 3);
    auto& writer = host->GetRuntime().Service<DurableWriter>();
    host->AddAfterFrame([&] { writer.Replace(save, "progress", "player-data"); });
    EXPECT_EQ(host->Run(), 1);
    EXPECT_EQ(host->SaveFailure(),
              "The latest progress is not saved: \"player-data\" could not be written (Can't replace '" + save +
                  "': Is a directory).");
    // A save that could not be written fails the run but is kept apart from start-up failures,
    // because the game did start.
    EXPECT_TRUE(host->StartUpFailure().empty());

    // Saved at the last moment: the wait at the end tries once more.
    std::filesystem::remove(save);
    const std::unique_ptr<Host> recovered = MakeHost(folder.Path(), "Scenes/Empty", 3);
    auto& recoveredWriter = recovered->GetRuntime().Service<DurableWriter>();
    // With an hour between retries, none can come up by itself during three short frames. Only the
    // wait at the end of the run can then make the write succeed.
    recoveredWriter.SetRetryDelays(std::chrono::hours(1), std::chrono::hours(1));
    int frames = 0;
    recovered->AddAfterFrame([&] {
        if (++frames == 1) {
            std::filesystem::create_directory(save);
            recoveredWriter.Replace(save, "progress", "player-data");
            // Waiting here makes sure the attempt has failed while the folder is still in the way.
            // Without it the folder might be gone before the first attempt, and the test would
            // pass without any retry.
            EXPECT_FALSE(recoveredWriter.WaitUntilDurable());
            std::filesystem::remove(save);
        }
    });
    EXPECT_EQ(recovered->Run(), 0);
    EXPECT_TRUE(recovered->SaveFailure().empty());
    EXPECT_EQ(ReadFile(save), "progress");
}

TEST_F(HeadlessRun, AStartedRunHasNoStartUpFailureAndAMissingSceneIsOne) {
    const std::unique_ptr<Host> started = MakeHost(folder.Path(), "Scenes/Empty", 2);
    EXPECT_EQ(started->Run(), 0);
    EXPECT_TRUE(started->StartUpFailure().empty());
    const std::unique_ptr<Host> missing = MakeHost(folder.Path(), "Scenes/Missing", 2);
    // The same frame limit as above, so only the scene differs. The failure text must name the
    // scene that could not be found.
    EXPECT_EQ(missing->Run(), 1);
    EXPECT_NE(missing->StartUpFailure().find("Scenes/Missing"), std::string::npos) << missing->StartUpFailure();
}

TEST_F(HeadlessRun, TheSeedOptionSeedsTheRandomSourceBeforeTheFirstScene) {
    const std::unique_ptr<Host> host = MakeHost(folder.Path(), "Scenes/Empty", 1, 12345);
    EXPECT_EQ(host->Run(), 0);
    // Checked after the run: the seed from the options is still the current one once the scene has
    // loaded and a frame has passed.
    EXPECT_EQ(host->GetRuntime().Service<Random>().CurrentSeed(), 12345u);
}

}  // namespace
