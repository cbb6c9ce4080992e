#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/files/DurableWriter.h"
#include "support/TempFolder.h"

using namespace Engine;

namespace {

std::optional<std::string> Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct DurableWriterFixture : ::testing::Test {
    Runtime runtime;
    Support::TempFolder folder;
    DurableWriter& writer = runtime.Service<DurableWriter>();
};

using DurableWriterTest = DurableWriterFixture;

}  // namespace

TEST_F(DurableWriterTest, TheLatestTextOfEachPathWinsAndOlderWaitingOnesAreSkipped) {
    const std::string save = folder.File("player-data");
    const std::string other = folder.File("settings");
    // Far more hand-overs than the disk can flush meanwhile, so most find one still waiting.
    const int texts = 500;
    for (int i = 1; i <= texts; ++i) {
        writer.Replace(save, "save " + std::to_string(i), "player-data");
        if (i == 10) writer.Replace(other, "settings", "settings");
    }
    writer.WaitUntilDurable();
    EXPECT_EQ(Read(save), "save " + std::to_string(texts));
    EXPECT_EQ(Read(other), "settings");
    EXPECT_LT(writer.Written(), static_cast<std::size_t>(texts));
    EXPECT_GE(writer.Written(), 2u);
    EXPECT_EQ(writer.Failures(), 0u);
    // No temporary file stays behind.
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"player-data", "settings"}));

    // Waiting with nothing handed over returns at once; a later text is written again.
    writer.WaitUntilDurable();
    writer.Replace(save, "after", "player-data");
    writer.WaitUntilDurable();
    EXPECT_EQ(Read(save), "after");
}

TEST_F(DurableWriterTest, AFailedWriteIsLoggedWithItsNameAndPathAndTheNextOneStillLands) {
    Log::Capture log;
    // No retry by itself within the test: what is tried comes from the waits.
    writer.SetRetryDelays(std::chrono::hours(1), std::chrono::hours(1));
    const std::string save = folder.File("player-data");
    // A folder in the file's place can't be replaced.
    std::filesystem::create_directory(save);
    writer.Replace(save, "lost", "player-data");
    EXPECT_FALSE(writer.WaitUntilDurable());
    EXPECT_EQ(writer.Failures(), 1u);
    EXPECT_EQ(writer.Written(), 0u);
    const std::string reason = "Can't replace '" + save + "': Is a directory";
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].Level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].Message, "Can't save \"player-data\": " + reason);
    const std::vector<DurableWriter::Unsaved> unsaved = writer.UnsavedTexts();
    ASSERT_EQ(unsaved.size(), 1u);
    EXPECT_EQ(unsaved[0].Name, "player-data");
    EXPECT_EQ(unsaved[0].Path, save);
    EXPECT_EQ(unsaved[0].Reason, reason);
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"player-data"}));

    // A wait tries a failed text again at once, without its delay, and a newer one takes its place.
    std::filesystem::remove(save);
    writer.Replace(save, "kept", "player-data");
    EXPECT_TRUE(writer.WaitUntilDurable());
    EXPECT_EQ(Read(save), "kept");
    EXPECT_EQ(writer.Failures(), 1u);
    EXPECT_TRUE(writer.UnsavedTexts().empty());
    EXPECT_TRUE(log.Contains("Saved \"player-data\" after 1 failed attempt(s).", LogLevel::Info));
}

namespace {

// Polls `done` for up to ten seconds (the writer's retries run on its own clock).
template <class Done>
bool Eventually(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

TEST_F(DurableWriterTest, AFailedTextStaysDueAndLandsByItselfOnceTheDiskTakesItAgain) {
    Log::Capture log;
    writer.SetRetryDelays(std::chrono::milliseconds(1), std::chrono::milliseconds(4));
    const std::string save = folder.File("player-data");
    std::filesystem::create_directory(save);
    writer.Replace(save, "newest", "player-data");
    // It keeps trying while the disk refuses...
    ASSERT_TRUE(Eventually([&] { return writer.Failures() >= 3; }));
    EXPECT_EQ(writer.Written(), 0u);
    // ...and, with nothing new handed over, writes the newest text once it can.
    std::filesystem::remove(save);
    ASSERT_TRUE(Eventually([&] { return writer.Written() == 1; }));
    EXPECT_EQ(Read(save), "newest");
    EXPECT_TRUE(writer.UnsavedTexts().empty());
    EXPECT_TRUE(writer.WaitUntilDurable());
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"player-data"}));
}

TEST_F(DurableWriterTest, WhileSavesKeepFailingEachReasonIsLoggedOnce) {
    Log::Capture log;
    writer.SetRetryDelays(std::chrono::milliseconds(1), std::chrono::milliseconds(2));
    const std::string data = folder.File("data");
    const std::string save = data + "/player-data";
    std::filesystem::create_directories(save);
    for (int i = 0; i < 20; ++i) {
        writer.Replace(save, "save " + std::to_string(i), "player-data");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(Eventually([&] { return writer.Failures() >= 20; }));
    // Another reason: the whole folder is gone (moved away in one step, as the writer may be
    // making a temporary file in it right now).
    std::filesystem::rename(data, folder.File("gone"));
    const std::size_t before = writer.Failures();
    ASSERT_TRUE(Eventually([&] { return writer.Failures() >= before + 5; }));
    std::filesystem::create_directories(data);
    ASSERT_TRUE(Eventually([&] { return writer.Written() == 1; }));
    EXPECT_EQ(Read(save), "save 19");
    // The writer's log lines are read once it is idle.
    EXPECT_TRUE(writer.WaitUntilDurable());
    std::vector<std::string> errors;
    for (const LogEntry& entry : log.Entries()) {
        if (entry.Level == LogLevel::Error) errors.push_back(entry.Message);
    }
    // A move that lands between making the temporary file and replacing the save fails that
    // one attempt with a reason of its own.
    const std::string inFlight = "Can't save \"player-data\": Can't replace '" + save + "': No such file or directory";
    EXPECT_LE(std::count(errors.begin(), errors.end(), inFlight), 1);
    std::erase(errors, inFlight);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "Can't save \"player-data\": Can't replace '" + save + "': Is a directory",
                          "Can't save \"player-data\": Can't create a temporary file for '" + save +
                              "': No such file or directory",
                      }));
}

TEST(DurableWriter, GoingAwayWaitsForEverythingHandedOver) {
    Support::TempFolder folder;
    const std::string save = folder.File("player-data");
    {
        Runtime runtime;
        DurableWriter& writer = runtime.Service<DurableWriter>();
        for (int i = 1; i <= 50; ++i)
            writer.Replace(save, std::string(64 * 1024, static_cast<char>('a' + i % 26)), "save");
        writer.Replace(save, "last", "save");
    }
    EXPECT_EQ(Read(save), "last");
    // A writer that never wrote starts no thread and goes at once.
    Runtime idle;
    EXPECT_TRUE(idle.Service<DurableWriter>().WaitUntilDurable());
}

TEST(DurableWriter, GoingAwayTriesOnceMoreWhatFailed) {
    Support::TempFolder folder;
    const std::string save = folder.File("player-data");
    Log::Capture log;
    // A writer whose one text fails and that goes away; `freed` clears the file's place first.
    const auto failThenGo = [&](const char* text, bool freed) {
        Runtime runtime;
        DurableWriter& writer = runtime.Service<DurableWriter>();
        writer.SetRetryDelays(std::chrono::hours(1), std::chrono::hours(1));
        std::filesystem::create_directory(save);
        writer.Replace(save, text, "player-data");
        EXPECT_FALSE(writer.WaitUntilDurable());
        if (freed) std::filesystem::remove(save);
    };
    failThenGo("newest", true);
    EXPECT_EQ(Read(save), "newest");
    // And a disk that still refuses does not hold the end up.
    std::filesystem::remove(save);
    failThenGo("lost", false);
    EXPECT_TRUE(std::filesystem::is_directory(save));
}
