/*
 * Exercises path building, whole-file reads and writes, file replacement and typed reads against
 * the real file system. Each test that touches the disk works in a Support::TempFolder of its own,
 * so tests share no files. Failures are caught through Support::MessageOf and compared as whole
 * messages, which makes the wording, the path and the system's reason part of what is checked. The
 * replacement tests also list the folder afterwards, where a leftover temporary file would show as
 * an extra name.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

#include "engine/core/Runtime.h"
#include "engine/files/Files.h"
#include "support/Failures.h"
#include "support/TempFolder.h"

using namespace Engine;

namespace {

// Lists one level of the folder by bare name. The directory iterator gives no fixed order, so the
// names are sorted to let callers compare against a literal list.
std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Files, PersistentFolderFollowsTheDataHomeRuleAndCanBeOverridden) {
    EXPECT_EQ(Files::DefaultPersistentDataPath("/data", "/home/u", "Orvelt", "Pellmar"), "/data/Orvelt/Pellmar/");
    // An empty data home counts the same as a null one: both fall back to .local/share under the
    // home folder. The home folder may end in a slash without doubling it in the result.
    EXPECT_EQ(Files::DefaultPersistentDataPath("", "/home/u", "Orvelt", "Pellmar"),
              "/home/u/.local/share/Orvelt/Pellmar/");
    EXPECT_EQ(Files::DefaultPersistentDataPath(nullptr, "/home/u/", "Orvelt", "Pellmar"),
              "/home/u/.local/share/Orvelt/Pellmar/");

    Support::TempFolder folder;
    Runtime runtime;
    Files& files = runtime.Service<Files>();
    // Neither "deep" nor "er" exists yet and no slash ends the path; it comes back with the slash
    // added and the whole chain of folders made.
    files.SetPersistentDataPath(folder.File("deep/er"));
    EXPECT_EQ(files.PersistentDataPath(), folder.File("deep/er/"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("deep/er")));
}

// Without a folder or the game's names there is no default to fall back on.
TEST(Files, PersistentFolderNeedsAFolderOrTheGameNames) {
    Runtime runtime;
    EXPECT_EQ(Support::MessageOf<Exception>([&] { runtime.Service<Files>().PersistentDataPath(); }),
              "No data folder: the game gave neither a folder nor its name.");
}

TEST(Files, CombineJoinsWithOneSlash) {
    EXPECT_EQ(Files::Combine("/a/b/", "player-data"), "/a/b/player-data");
    EXPECT_EQ(Files::Combine("/a/b", "player-data"), "/a/b/player-data");
    // An empty second part adds no slash, and an absolute second part replaces the first
    // altogether.
    EXPECT_EQ(Files::Combine("/a", ""), "/a");
    EXPECT_EQ(Files::Combine("/a", "/abs"), "/abs");
}

TEST(Files, ReadWriteAndExists) {
    Support::TempFolder folder;
    const std::string path = folder.File("player-data");
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_FALSE(Files::Exists(folder.Path()));  // a folder is not a file
    Files::WriteAllText(path, "{\"é\": 1}");
    EXPECT_TRUE(Files::Exists(path));
    EXPECT_EQ(Files::ReadAllText(path), "{\"é\": 1}");
    // The three bytes are a UTF-8 byte order mark, which the read drops: five bytes on the disk
    // come back as two characters.
    folder.Write("bom", "\xEF\xBB\xBF{}");
    EXPECT_EQ(Files::ReadAllText(folder.File("bom")), "{}");
    EXPECT_EQ(Support::MessageOf<Exception>([&] { Files::ReadAllText(folder.File("none")); }),
              "Can't read '" + folder.File("none") + "': No such file or directory");
}

TEST(Files, ReplaceAtomicallyReplacesWholeAndLeavesNoTemporaryFile) {
    using Replace = void (*)(const std::string&, std::string_view);
    // Both functions must meet the same visible contract, so one body runs for each in a fresh
    // folder. The first call creates the file and the second replaces it.
    for (const Replace replace : {Replace{&Files::ReplaceAtomically}, Replace{&Files::ReplaceUnflushed}}) {
        Support::TempFolder folder;
        const std::string path = folder.File("player-data");
        replace(path, "first");
        replace(path, "second, longer");
        EXPECT_EQ(Files::ReadAllText(path), "second, longer");
        EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"player-data"}));
    }
}

// The write of the new text fails half-way (the file size limit is hit): the old file must
// still be there, whole, and the temporary file gone.
TEST(Files, FailedReplaceLeavesTheOldFileReadable) {
    Support::TempFolder folder;
    const std::string path = folder.File("player-data");
    Files::ReplaceAtomically(path, "old save");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. Ignored,
    // it lets the write fail with an error that can be reported.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, because an ordinary process
    // could not raise it again afterwards. The 64 KiB text is far over these 1024 bytes.
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message =
        Support::MessageOf<Exception>([&] { Files::ReplaceAtomically(path, std::string(64 * 1024, 'x')); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler belong to the whole process, so both go back before the checks and
    // before another test writes anything.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(message, "Can't write '" + path + "': File too large");
    EXPECT_EQ(Files::ReadAllText(path), "old save");
    EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"player-data"}));
}

TEST(Files, FailedRenameLeavesTheOldEntryAndNamesTheReason) {
    Support::TempFolder folder;
    // A file can't be renamed over a folder, so this replacement gets as far as its last step and
    // fails there. The listing below shows that the temporary file was removed even so.
    std::filesystem::create_directories(folder.File("taken/inside"));
    const std::string path = folder.File("taken");
    EXPECT_EQ(Support::MessageOf<Exception>([&] { Files::ReplaceAtomically(path, "text"); }),
              "Can't replace '" + path + "': Is a directory");
    EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"taken"}));
    // Here the parent folder is missing, so the failure comes earlier, when the temporary file is
    // made, and has a message of its own.
    EXPECT_EQ(Support::MessageOf<Exception>([&] { Files::ReplaceAtomically(folder.File("missing/file"), "text"); }),
              "Can't create a temporary file for '" + folder.File("missing/file") + "': No such file or directory");
}

// Whatever is at the path, the read says what it is; only a regular file is opened, and one
// over the limit is not read at all.
TEST(Files, ReadRegularFileSaysWhatIsThereAndReadsOnlySmallRegularFiles) {
    Support::TempFolder folder;
    // Three bytes of byte order mark and seven of JSON make the size of 10 expected below. Size
    // counts the bytes on the disk, while Text comes without the mark.
    folder.Write("small", "\xEF\xBB\xBF{\"a\":1}");
    folder.Write("at-limit", std::string(16, 'x'));
    folder.Write("over-limit", std::string(17, 'x'));
    std::filesystem::create_directory(folder.File("folder"));
    // Opening a pipe for reading would normally block until a writer came, so a read that opened
    // it would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(folder.File("pipe").c_str(), 0644), 0);
    std::filesystem::create_symlink("/dev/null", folder.File("device"));
    std::filesystem::create_symlink(folder.File("small"), folder.File("link"));
    std::filesystem::create_symlink(folder.File("none"), folder.File("dangling"));
    std::filesystem::create_symlink(folder.File("loop-b"), folder.File("loop-a"));
    std::filesystem::create_symlink(folder.File("loop-a"), folder.File("loop-b"));
    // Text without a value means the content was not read, which is different from an empty file.
    // Failure stays empty for a path that is simply absent, for a dangling link and for a file
    // over the limit; it is filled when the lookup itself breaks, as in a loop of links or a path
    // that goes through a file.
    struct Case {
        const char* Name;
        FileKind Kind;
        std::uint64_t Size;
        std::optional<std::string> Text;
        std::string Failure;
    };
    const Case cases[] = {
        {"none", FileKind::Missing, 0, std::nullopt, ""},
        {"small", FileKind::Regular, 10, "{\"a\":1}", ""},
        {"link", FileKind::Regular, 10, "{\"a\":1}", ""},
        {"at-limit", FileKind::Regular, 16, std::string(16, 'x'), ""},
        {"over-limit", FileKind::Regular, 17, std::nullopt, ""},
        {"folder", FileKind::Folder, 0, std::nullopt, ""},
        {"pipe", FileKind::Pipe, 0, std::nullopt, ""},
        {"device", FileKind::Device, 0, std::nullopt, ""},
        {"dangling", FileKind::DanglingLink, 0, std::nullopt, ""},
        {"loop-a", FileKind::Missing, 0, std::nullopt, "Too many levels of symbolic links"},
        {"small/inside", FileKind::Missing, 0, std::nullopt, "Not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // The limit is inclusive: 16 bytes are read, while 17 are refused but still reported as
        // the size.
        const RegularFileRead read = Files::ReadRegularFile(folder.File(c.Name), 16);
        EXPECT_EQ(read.Kind, c.Kind);
        EXPECT_EQ(read.Size, c.Size);
        EXPECT_EQ(read.Text, c.Text);
        EXPECT_EQ(read.Failure, c.Failure);
    }
}

}  // namespace
