#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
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
    const std::string save = folder.File("player-data");
    // A folder in the file's place can't be replaced.
    std::filesystem::create_directory(save);
    writer.Replace(save, "lost", "player-data");
    writer.WaitUntilDurable();
    EXPECT_EQ(writer.Failures(), 1u);
    EXPECT_EQ(writer.Written(), 0u);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].Level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].Message, "Can't save \"player-data\": Can't replace '" + save + "': Is a directory");
    EXPECT_EQ(Entries(folder.Path()), (std::vector<std::string>{"player-data"}));

    std::filesystem::remove(save);
    writer.Replace(save, "kept", "player-data");
    writer.WaitUntilDurable();
    EXPECT_EQ(Read(save), "kept");
    EXPECT_EQ(writer.Failures(), 1u);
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
    idle.Service<DurableWriter>().WaitUntilDurable();
}
