#pragma once

#include <memory>
#include <string>

namespace Engine {

// An advisory lock on a data folder (flock on the folder itself), held for as long as the
// object lives: two instances of the game never write one save at the same time. The lock
// goes with the process, so a crash leaves nothing to clean up.
class DataFolderLock {
public:
    // The lock, or null when another holder (another process, or another lock in this one)
    // has it. Throws Engine::Exception naming the folder when it can't be opened.
    static std::unique_ptr<DataFolderLock> TryAcquire(const std::string& folder);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : _fd(fd) {}
    int _fd;
};

// Removes what interrupted Files::ReplaceAtomically calls left in `folder`: regular files
// named "<name>.tmp-" followed by six letters or digits, and nothing else. Returns how many
// went. Call it only while holding the folder's lock and before anything writes there.
int RemoveStaleTemporaryFiles(const std::string& folder);

}  // namespace Engine
