/*
 * Locks a folder through an open descriptor and deletes leftover temporary files in it. TryAcquire
 * hands the descriptor to the lock object, whose destructor closes it and so releases the lock.
 * The clean-up does not check for the lock: it goes by name and file type alone, so without the
 * lock it could delete a file that another process is still writing.
 */
#include "engine/files/DataFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "engine/core/Exception.h"
#include "engine/files/Files.h"

namespace Engine {

std::unique_ptr<DataFolderLock> DataFolderLock::TryAcquire(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw Exception("Can't open the data folder '" + folder + "': " + std::strerror(errno));
    int result = 0;
    // Only an interrupting signal leads to another try; a lock held elsewhere fails at once with
    // EWOULDBLOCK instead of waiting.
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Saved first, since close may overwrite errno.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK) return nullptr;
        throw Exception("Can't lock the data folder '" + folder + "': " + std::strerror(error));
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() { ::close(_fd); }

namespace {

// "<name>.tmp-XXXXXX" as mkstemp makes it from Files::TemporarySuffix.
bool IsTemporaryName(std::string_view name) {
    // The last marker decides, and at position 0 there is no file name in front of it, so the
    // entry is not a leftover.
    const std::size_t marker = name.rfind(Files::TemporarySuffix);
    if (marker == std::string_view::npos || marker == 0) return false;
    const std::string_view random = name.substr(marker + Files::TemporarySuffix.size());
    if (random.size() != 6) return false;
    for (const char c : random) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

}  // namespace

int RemoveStaleTemporaryFiles(const std::string& folder) {
    DIR* directory = ::opendir(folder.c_str());
    if (directory == nullptr) throw Exception("Can't list the data folder '" + folder + "': " + std::strerror(errno));
    int removed = 0;
    while (const dirent* entry = ::readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (!IsTemporaryName(name)) continue;
        struct stat info {};
        // Not followed: a link of that name is left alone, whatever it points to.
        if (::fstatat(::dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        // A file that can't be removed is skipped and not counted.
        if (::unlinkat(::dirfd(directory), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(directory);
    return removed;
}

}  // namespace Engine
