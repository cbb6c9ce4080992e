/*
 * Checks the two guards of a data folder: a lock that one holder has at a time, and a cleanup that
 * deletes leftover temporary files while sparing whatever merely resembles them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/core/Exception.h"
#include "engine/files/DataFolder.h"
#include "engine/files/Files.h"
#include "support/TempFolder.h"

namespace {

using Engine::DataFolderLock;

TEST(DataFolderLock, OneHolderAtATimeAndFreedWithTheHolder) {
    Support::TempFolder folder;
    auto first = DataFolderLock::TryAcquire(folder.Path());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(DataFolderLock::TryAcquire(folder.Path()), nullptr);
    first.reset();
    // The lock taken here is a temporary, released again at the end of the statement.
    EXPECT_NE(DataFolderLock::TryAcquire(folder.Path()), nullptr);
    EXPECT_THROW(DataFolderLock::TryAcquire(folder.File("missing")), Engine::Exception);
}

TEST(DataFolder, RemovesOnlyTheTemporaryFilesOfInterruptedSaves) {
    Support::TempFolder folder;
    Engine::Files::ReplaceAtomically(folder.File("player-data"), "{}");
    // Only the first two names match: something before ".tmp-" and exactly six letters or digits
    // after it. The others have too few or too many, an underscore, or nothing in front.
    for (const char* name :
         {"player-data.tmp-Ab3xZ9", "other.tmp-000000", "player-data.tmp-abc", "player-data.tmp-abcdefg",
          "player-data.tmp-ab_cd1", ".tmp-abcdef", "player-data.tmp-", "notes.txt"}) {
        folder.Write(name, "x");
    }
    // Both names below fit the pattern, but a folder and a symbolic link are not regular files and
    // must stay.
    std::filesystem::create_directory(folder.File("dir.tmp-ABCDEF"));
    std::filesystem::create_symlink(folder.File("notes.txt"), folder.File("link.tmp-ABCDEF"));

    EXPECT_EQ(Engine::RemoveStaleTemporaryFiles(folder.Path()), 2);
    std::set<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) left.insert(entry.path().filename());
    EXPECT_EQ(left, (std::set<std::string>{"player-data", "player-data.tmp-abc", "player-data.tmp-abcdefg",
                                           "player-data.tmp-ab_cd1", ".tmp-abcdef", "player-data.tmp-", "notes.txt",
                                           "dir.tmp-ABCDEF", "link.tmp-ABCDEF"}));
}

}  // namespace
