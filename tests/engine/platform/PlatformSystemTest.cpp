/*
 * Checks what happens between a game's command line and its running host: fitting a window to a
 * display, reading files, finding resource and data folders, and turning the outcome into an exit
 * code. The start-up tests call RunPlatformHostMain in this process, where 0 means success, 1 a
 * failed start or save, and 2 a bad option. Environment variables, the entry point and the log's
 * settings belong to the whole process, so tests hold them in a scope or put them back by hand.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/files/DurableWriter.h"
#include "engine/files/Files.h"
#include "engine/platform/PlatformHost.h"
#include "engine/platform/SdlSystem.h"
#include "engine/platform/WindowFit.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

namespace Engine {
// GoogleTest finds this through argument-dependent lookup, so it has to live in the namespace of
// ScreenRect. A failed comparison then reads like "450x800 at 735,140" instead of a dump of bytes.
void PrintTo(const ScreenRect& r, std::ostream* out) {
    *out << r.Width << "x" << r.Height << " at " << r.X << "," << r.Y;
}
}  // namespace Engine

namespace {

using Engine::ScreenRect;
using Engine::WindowBorders;

// The expected rectangle is the window without its borders. On the laptop screen, 740 - 37 - 1
// leaves 702 px of height, and 702 * 450 / 800 = 394.9 is cut to 394. The frame is then 396 wide,
// so x = (1366 - 396) / 2 + 1 = 486 and y = 28 + 37 = 65. When the borders exceed the area, the
// size stops at 1 x 1 and the frame starts at the area's corner.
TEST(WindowFit, KeepsThePortraitAspectInsideTheUsableAreaAndCentresIt) {
    struct Case {
        const char* name;
        ScreenRect usable;
        WindowBorders borders;
        ScreenRect expected;
    };
    const std::vector<Case> cases = {
        {"room to spare: the wanted size, centred", {0, 0, 1920, 1080}, {}, {735, 140, 450, 800}},
        // 1366 x 768 with a 28 px panel at the top and a 37 px title bar: the frame's top is on screen.
        {"a short laptop screen", {0, 28, 1366, 740}, {37, 1, 1, 1}, {486, 65, 394, 702}},
        {"a narrow area limits the width", {100, 0, 300, 1200}, {}, {100, 333, 300, 533}},
        {"a second display to the right", {1920, 0, 1280, 1024}, {}, {2335, 112, 450, 800}},
        {"no room at all is still a window", {0, 0, 10, 10}, {20, 20, 20, 20}, {20, 20, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::FitWindow(c.usable, c.borders, 450, 800), c.expected) << c.name;
    }
}

// States the rule itself rather than exact numbers: the window plus its borders stays within the
// usable area on all four sides. Height is the limit here, 744 - 30 - 4 = 710. The ratio needs a
// tolerance because widths are whole pixels: 399 / 710 is 0.5620, not 0.5625.
TEST(WindowFit, TheWholeFrameLiesInsideTheUsableArea) {
    const ScreenRect usable{0, 24, 1366, 744};
    const WindowBorders borders{30, 2, 4, 2};
    const ScreenRect fitted = Engine::FitWindow(usable, borders, 450, 800);
    EXPECT_GE(fitted.Y - borders.Top, usable.Y);
    EXPECT_LE(fitted.Y + fitted.Height + borders.Bottom, usable.Y + usable.Height);
    EXPECT_GE(fitted.X - borders.Left, usable.X);
    EXPECT_LE(fitted.X + fitted.Width + borders.Right, usable.X + usable.Width);
    EXPECT_NEAR(static_cast<double>(fitted.Width) / fitted.Height, 450.0 / 800.0, 0.005);
}

TEST(SdlFiles, ReadsWholeFilesAndAnswersNothingForFoldersOrMissingFiles) {
    Support::TempFolder folder;
    std::string big(100000, 'x');
    // A different last byte makes a read that stops early or repeats a block fail the comparison.
    big[99999] = 'y';
    folder.Write("Scenes/Big.json", big);
    folder.Write("Empty.txt", "");
    EXPECT_EQ(Engine::ReadFileThroughSdl(folder.File("Scenes/Big.json")), big);
    // An empty file is a successful read with an empty string, and must stay distinct from the
    // nullopt of a missing file.
    EXPECT_EQ(Engine::ReadFileThroughSdl(folder.File("Empty.txt")), std::string());
    EXPECT_EQ(Engine::ReadFileThroughSdl(folder.File("Scenes")), std::nullopt);
    EXPECT_EQ(Engine::ReadFileThroughSdl(folder.File("Missing.json")), std::nullopt);
}

TEST(SdlFiles, ResourcesReadThroughTheReaderTheyAreGiven) {
    Engine::Runtime runtime;
    Engine::Resources& resources = runtime.Service<Engine::Resources>();
    std::vector<std::string> asked;
    resources.SetRoot("");
    // The reader records each name it is asked for, which makes the lookup order visible: the bare
    // name first, then .json, then .txt. It answers only the last, so the first two must count as
    // "not here" and not as errors.
    resources.SetFileReader([&](const std::string& file) -> std::optional<std::string> {
        asked.push_back(file);
        if (file == "Texts/Hello.txt") return std::string("hello");
        return std::nullopt;
    });
    EXPECT_EQ(resources.ReadText("Texts/Hello"), "hello");
    // An empty root leaves paths relative, as a packed bundle names its files.
    EXPECT_EQ(asked, (std::vector<std::string>{"Texts/Hello", "Texts/Hello.json", "Texts/Hello.txt"}));
    // Comes after the check of the recorded names, because this lookup may ask the reader for more
    // of them. A resource that the reader never finds ends in an exception.
    EXPECT_THROW(resources.LoadTemplate("Missing"), Engine::Exception);
}

using Support::ScopedEnv;

TEST(PlatformStart, WithoutADisplayAWindowRunSaysSoAndNamesHeadless) {
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", "");
    const std::string missing = Engine::MissingDisplay();
    EXPECT_NE(missing.find("--headless"), std::string::npos) << missing;
    // The message has to fit on one line and still tell the player about --headless.
    EXPECT_EQ(missing.find('\n'), std::string::npos) << missing;
    const char* args[] = {"game"};
    EXPECT_EQ(Engine::RunPlatformHostMain(1, args, Engine::GameIdentity{}), 1);
    {
        // Named but not there: SDL would fall back to a driver that shows nothing. The display is
        // a socket in a folder of our own, where no server on the machine can be listening (a
        // display number may be any X server's), and no Wayland socket can be found either.
        Support::TempFolder nowhere;
        const std::string socket = nowhere.File("X0");
        ScopedEnv x11("DISPLAY", socket.c_str());
        ScopedEnv runtimeDir("XDG_RUNTIME_DIR", nowhere.Path().c_str());
        const std::string unreachable = Engine::MissingDisplay();
        EXPECT_NE(unreachable.find(socket), std::string::npos) << unreachable;
        EXPECT_NE(unreachable.find("--headless"), std::string::npos) << unreachable;
    }
    // A driver chosen by name is accepted even though no display is set, so the check returns an
    // empty message.
    ScopedEnv chosen("SDL_VIDEODRIVER", "dummy");
    EXPECT_EQ(Engine::MissingDisplay(), "");
}

TEST(PlatformStart, HelpAndVersionAnswerAtOnceAndBadOptionsAreAUsageError) {
    Engine::GameIdentity game;
    game.Command = "game";
    game.Version = "1.2.3";
    game.Organization = "Maker";
    game.Application = "Game";
    game.HelpKeys = "  F9                 the game's key\n";
    // Only the first element spells out its pair type. The range's type is deduced from it, and
    // the braced elements after it convert to that type.
    for (const auto& [option, printed] : {std::pair<const char*, std::string>{"--help", Engine::HostHelp(game)},
                                          {"-h", Engine::HostHelp(game)},
                                          {"--version", "game 1.2.3\n"}}) {
        const char* args[] = {"game", option};
        ::testing::internal::CaptureStdout();
        // The run happens between the start and the end of the stdout capture, and its code is
        // kept for later, so the captured text holds what this one call printed.
        const int code = Engine::RunPlatformHostMain(2, args, game);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), printed) << option;
        EXPECT_EQ(code, 0) << option;
    }
    // The first value is not a number and the second names a .jpg file. Both give 2, which sets a
    // mistyped command apart from a start that failed with 1.
    for (const char* option : {"--frames=many", "--screenshot=shot.jpg"}) {
        const char* bad[] = {"game", option};
        EXPECT_EQ(Engine::RunPlatformHostMain(2, bad, game), 2) << option;
    }
}

// The order is the given folder, then InstalledResources taken relative to the program's folder,
// then BuildResources. From prefix/bin/, "../share/game" leads to prefix/share/game. From
// checkout/build/game/ it leads to checkout/build/share/game, which doesn't exist, so the
// checkout's folder is used.
TEST(PlatformStart, ResourcesComeFromTheOptionThenBesideTheProgramThenTheCheckout) {
    Support::TempFolder folder;
    folder.Write("prefix/share/game/Scenes/Battle.json", "{}");
    folder.Write("checkout/resources/Scenes/Battle.json", "{}");
    folder.Write("given/Scenes/Battle.json", "{}");
    Engine::GameIdentity game;
    game.InstalledResources = "../share/game";
    game.BuildResources = folder.File("checkout/resources");
    const std::string installedBin = folder.File("prefix/bin/");
    const std::string buildBin = folder.File("checkout/build/game/");
    // On POSIX systems a path with ".." resolves only if the folder before it exists, so both
    // program folders are really created.
    std::filesystem::create_directories(installedBin);
    std::filesystem::create_directories(buildBin);
    EXPECT_EQ(Engine::FindResources(game, folder.File("given"), installedBin), folder.File("given"));
    EXPECT_EQ(Engine::FindResources(game, "", installedBin), folder.File("prefix/share/game"));
    EXPECT_EQ(Engine::FindResources(game, "", buildBin), folder.File("checkout/resources"));
    EXPECT_EQ(Engine::FindResources(game, "", ""), folder.File("checkout/resources"));
    // A given folder that doesn't exist is an error even though the installed resources would be
    // found; the option never falls through to the other places.
    EXPECT_THROW(Engine::FindResources(game, folder.File("nowhere"), installedBin), Engine::Exception);
    game.BuildResources = folder.File("moved-away");
    // Caught by hand because the message matters too: it must name the option that lets the player
    // point to the resources.
    try {
        Engine::FindResources(game, "", buildBin);
        ADD_FAILURE() << "no resources were found, yet no failure";
    } catch (const Engine::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("--resources"), std::string::npos) << e.what();
    }
}

TEST(PlatformStart, AHeadlessRunNamesItsRendererResourcesAndDataFolderAndFailsAtOnceWithoutItsScene) {
    Support::TempFolder folder;
    folder.Write("resources/Scenes/Empty.json", R"({"objects": [{"name": "Nothing"}]})");
    // The data folder is built as XDG_DATA_HOME, then organization, then application, hence
    // data/Maker/Game/ below. The variable must be set before the run looks it up.
    ScopedEnv data("XDG_DATA_HOME", folder.File("data").c_str());
    // The game keeps rasterised sprites in the user's cache folder: a test's own instead.
    ScopedEnv cache("XDG_CACHE_HOME", folder.File("cache").c_str());
    Engine::GameIdentity game;
    game.Command = "game";
    game.Version = "1.2.3";
    game.Organization = "Maker";
    game.Application = "Game";
    const std::string resources = folder.File("resources");
    {
        Engine::Log::Capture log;
        const char* args[] = {"game",        "--headless",      "--frames=2",
                              "--resources", resources.c_str(), "--scene=Scenes/Empty"};
        EXPECT_EQ(Engine::RunPlatformHostMain(6, args, game), 0);
        EXPECT_TRUE(log.Contains("version 1.2.3, renderer software (off screen), resources " + resources +
                                 ", data folder " + folder.File("data/Maker/Game/")))
            << (log.Entries().empty() ? "" : log.Entries().front().Message);
        EXPECT_TRUE(std::filesystem::is_directory(folder.File("data/Maker/Game")));
    }
    {
        Engine::Log::Capture log;
        const char* args[] = {"game", "--headless", "--resources", resources.c_str(), "--scene", "Scenes/Missing"};
        EXPECT_EQ(Engine::RunPlatformHostMain(6, args, game), 1);
        // Said once, in one line.
        ASSERT_EQ(log.Entries().size(), 2u);
        EXPECT_EQ(log.Entries()[1].Level, Engine::LogLevel::Error);
        EXPECT_TRUE(log.Entries()[1].Message.starts_with("The game could not start: Can't load the first scene: "))
            << log.Entries()[1].Message;
        EXPECT_NE(log.Entries()[1].Message.find("Scenes/Missing"), std::string::npos);
    }
    // The log's program setting is static and would outlast this test, so it goes back to an empty
    // value.
    Engine::Log::SetProgram({});
}

// An entry point of a test game that saves a record into the data folder every frame.
void SaveEveryFrame() {
    Engine::Runtime& runtime = Engine::Runtime::Current();
    const std::string save = Engine::Files::Combine(runtime.Service<Engine::Files>().PersistentDataPath(), "record");
    runtime.Loop().AddHandler(Engine::FramePhase::Tasks, [&runtime, save, frame = 0]() mutable {
        runtime.Service<Engine::DurableWriter>().Replace(save, "frame " + std::to_string(++frame), "record");
    });
}

TEST(PlatformStart, ARunThatCouldNotSaveItsNewestStateSaysSoOnceAndFails) {
    Support::TempFolder folder;
    folder.Write("resources/Scenes/Empty.json", R"({"objects": [{"name": "Nothing"}]})");
    // A folder where the record's file should be: every write fails the same way.
    std::filesystem::create_directories(folder.File("data/Maker/Game/record"));
    ScopedEnv data("XDG_DATA_HOME", folder.File("data").c_str());
    // The game keeps rasterised sprites in the user's cache folder: a test's own instead.
    ScopedEnv cache("XDG_CACHE_HOME", folder.File("cache").c_str());
    Engine::GameIdentity game;
    game.Command = "game";
    game.Organization = "Maker";
    game.Application = "Game";
    const std::string resources = folder.File("resources");
    // Must be registered before the run, and removed afterwards with the same pointer, or later
    // runs in this process would save records too.
    Engine::RegisterEntryPoint(&SaveEveryFrame);
    Engine::Log::Capture log;
    const char* args[] = {"game",        "--headless",      "--frames=30",
                          "--resources", resources.c_str(), "--scene=Scenes/Empty"};
    const int code = Engine::RunPlatformHostMain(6, args, game);
    Engine::UnregisterEntryPoint(&SaveEveryFrame);
    Engine::Log::SetProgram({});
    EXPECT_EQ(code, 1);
    // Only errors are compared, since the run also logs ordinary lines. Thirty frames ask for a
    // save, yet exactly two errors may appear: one for the failing write and one at the end saying
    // that the newest progress is lost. That loss also turns the exit code into 1.
    std::vector<std::string> errors;
    for (const Engine::LogEntry& entry : log.Entries()) {
        if (entry.Level == Engine::LogLevel::Error) errors.push_back(entry.Message);
    }
    const std::string path = folder.File("data/Maker/Game/record");
    const std::string reason = "Can't replace '" + path + "': Is a directory";
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Can't save \"record\": " + reason,
                          "The latest progress is not saved: \"record\" could not be written (" + reason + ").",
                      }));
}

TEST(EngineLog, LinesGoToTheSinkOutsideCapturesAndToTheCaptureInside) {
    std::vector<std::string> sunk;
    // The sink holds a reference to a local vector, so it is cleared before the test returns.
    // Levels other than Error are marked "I ".
    Engine::Log::SetSink([&](Engine::LogLevel level, std::string_view message) {
        sunk.push_back((level == Engine::LogLevel::Error ? "E " : "I ") + std::string(message));
    });
    Engine::Log::Info("started");
    {
        // While the capture lives, lines go to it and not to the sink, so "captured" is missing
        // from the list below. The sink takes over again when the scope ends, which "failed"
        // shows.
        Engine::Log::Capture capture;
        Engine::Log::Error("captured");
        EXPECT_TRUE(capture.Contains("captured", Engine::LogLevel::Error));
    }
    Engine::Log::Error("failed");
    Engine::Log::SetSink({});
    EXPECT_EQ(sunk, (std::vector<std::string>{"I started", "E failed"}));
}

}  // namespace
