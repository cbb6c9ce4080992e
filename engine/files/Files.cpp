/*
 * Reads, writes and replaces whole files through POSIX calls, and settles where the application
 * keeps its data. Failures are thrown by way of Fail, except in ReadRegularFile, which puts the
 * system's reason in its result. The replacing calls all end in Replace, differing only in
 * flushing and in who owns the scratch string. Just the data folder has state: its path is worked
 * out once and then kept, so the names from SetApplication must arrive before the first
 * PersistentDataPath call that needs them.
 */
#include "engine/files/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Exception.h"
#include "engine/core/Strings.h"

namespace Engine {

namespace {

// Takes the error number as an argument, so a caller can hand on one it saved (ReadInto's answer)
// or choose one itself (ENOTDIR in CreateDirectories).
[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw Exception("Can't " + what + " '" + path + "': " + std::strerror(error));
}

// Writes all of `text`, going on after short writes and signals.
void WriteAll(int fd, std::string_view text, const std::string& path) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            // Interrupted before a byte was taken: neither `data` nor `left` has moved, so the
            // same bytes are offered again.
            if (errno == EINTR) continue;
            Fail("write", path, errno);
        }
        // A write may take less than it was offered: of 10000 bytes with 4096 taken, the next
        // round offers the remaining 5904.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Closes the descriptor on every path out.
struct FileDescriptor {
    // -1 means nothing is held; it is also what a failed open gives, so the destructor needs no
    // other test.
    int Fd = -1;
    ~FileDescriptor() {
        if (Fd >= 0) ::close(Fd);
    }
    // Hands the descriptor to the caller, who can then close it and look at the result. Without
    // the reset the destructor would close the same number again, by then perhaps another thread's
    // file.
    int Release() {
        const int fd = Fd;
        Fd = -1;
        return fd;
    }
};

// The modes come from stat and fstat, which follow links, so a link never shows up here; Missing
// and DanglingLink are settled in ReadRegularFile.
FileKind KindOf(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    if (S_ISFIFO(mode)) return FileKind::Pipe;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    return FileKind::Other;
}

// Appends what `fd` holds from where it stands to `text`, until its end or until `text` holds
// `most` bytes. Answers 0, or the errno of the read that failed.
int ReadInto(int fd, std::string& text, std::size_t most) {
    char buffer[16384];
    while (text.size() < most) {
        // Never asks for more than is still allowed: with `most` at 20000 and full reads, the
        // first asks for 16384 bytes and the second for 3616.
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, most - text.size()));
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (got == 0) break;
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return 0;
}

void DropByteOrderMark(std::string& text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
}

// "save.txt" gives ".", "/save.txt" gives "/" and "data/save.txt" gives "data". The result goes
// into the caller's string so that its buffer is used again.
void AssignFolderOf(const std::string& path, std::string& folder) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) folder.assign(".");
    else if (slash == 0) folder.assign("/");
    else folder.assign(path, 0, slash);
}

}  // namespace

Files::Files(Runtime&) {}

// With no XDG_DATA_HOME, a home of "/home/user" and the names "Org" and "App", this gives
// "/home/user/.local/share/Org/App/". Without a home the path starts at the current folder. An
// empty organization adds no level, since Combine returns the folder unchanged.
std::string Files::DefaultPersistentDataPath(const char* xdgDataHome, const char* home, std::string_view organization,
                                             std::string_view application) {
    std::string base;
    if (xdgDataHome != nullptr && *xdgDataHome != '\0') {
        base = xdgDataHome;
    } else {
        base = Combine(home != nullptr && *home != '\0' ? home : ".", ".local/share");
    }
    return Combine(Combine(base, organization), application) + "/";
}

const std::string& Files::PersistentDataPath() {
    if (_persistentDataPath.empty()) {
        if (_application.empty()) throw Exception("No data folder: the game gave neither a folder nor its name.");
        _persistentDataPath =
            DefaultPersistentDataPath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), _organization, _application);
    }
    // Set only once the folder exists, so a creation that threw is tried again on the next call.
    if (!_created) {
        CreateDirectories(_persistentDataPath);
        _created = true;
    }
    return _persistentDataPath;
}

void Files::SetPersistentDataPath(std::string folder) {
    // An empty path is how PersistentDataPath recognizes that none was chosen, and back() below
    // needs at least one character.
    if (folder.empty()) throw Exception("The persistent data folder must not be empty.");
    if (folder.back() != '/') folder += '/';
    _persistentDataPath = std::move(folder);
    _created = false;
}

void Files::SetApplication(std::string organization, std::string application) {
    _organization = std::move(organization);
    _application = std::move(application);
}

std::string Files::Combine(std::string_view folder, std::string_view name) {
    // Settling the empty folder here also keeps back() below from being called on an empty string.
    if (folder.empty() || (!name.empty() && name.front() == '/')) return std::string(name);
    if (name.empty()) return std::string(folder);
    std::string joined(folder);
    if (joined.back() != '/') joined += '/';
    joined += name;
    return joined;
}

// A link to a regular file counts. False also covers a path that can't be looked at, for example
// for want of permission on a parent folder.
bool Files::Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Files::ReadAllText(const std::string& path) {
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (file.Fd < 0) Fail("read", path, errno);
    std::string text;
    if (const int error = ReadInto(file.Fd, text, text.max_size()); error != 0) Fail("read", path, error);
    DropByteOrderMark(text);
    return text;
}

RegularFileRead Files::ReadRegularFile(const std::string& path, std::size_t limit) {
    RegularFileRead result;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Saved because the lstat below may overwrite errno.
        const int error = errno;
        struct stat link {};
        // ENOENT is an answer, not a failure: either nothing is there and Kind stays Missing, or
        // lstat, which doesn't follow links, finds one whose target is gone.
        if (error != ENOENT) result.Failure = std::strerror(error);
        else if (::lstat(path.c_str(), &link) == 0) result.Kind = FileKind::DanglingLink;
        return result;
    }
    result.Kind = KindOf(info.st_mode);
    if (result.Kind != FileKind::Regular) return result;
    // Non-blocking, in case the path names a pipe by now: what was opened decides, not the path.
    FileDescriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.Fd < 0 || ::fstat(file.Fd, &info) != 0) {
        result.Failure = std::strerror(errno);
        return result;
    }
    result.Kind = KindOf(info.st_mode);
    if (result.Kind != FileKind::Regular) return result;
    result.Size = static_cast<std::uint64_t>(info.st_size);
    // Too large: Size is set while Text and Failure stay empty, which is how the caller tells this
    // case from a failed read.
    if (result.Size > limit) return result;
    // Reading stops one byte past the limit (max: no wrap for the largest limit): enough to tell
    // a file that grew since its size was taken.
    std::string text;
    text.reserve(static_cast<std::size_t>(result.Size) + 1);
    if (const int error = ReadInto(file.Fd, text, std::max(limit, limit + 1)); error != 0) {
        result.Failure = std::strerror(error);
        return result;
    }
    if (text.size() > limit) {
        // Keeps Size above the limit for a file that grew: with a limit of 100 and a file first
        // seen at 80 bytes, 101 bytes are read and Size becomes 101.
        result.Size = std::max<std::uint64_t>(result.Size, text.size());
        return result;
    }
    // Counted before the mark is dropped, so Text can be three bytes shorter than Size.
    result.Size = text.size();
    DropByteOrderMark(text);
    result.Text = std::move(text);
    return result;
}

void Files::WriteAllText(const std::string& path, std::string_view text) {
    FileDescriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (file.Fd < 0) Fail("write", path, errno);
    WriteAll(file.Fd, text, path);
    // Some file systems report a failed write only on close, so its result counts too.
    if (::close(file.Release()) != 0) Fail("write", path, errno);
}

void Files::ReplaceAtomically(const std::string& path, std::string_view text) {
    std::string scratch;
    ReplaceAtomically(path, text, scratch);
}

void Files::ReplaceAtomically(const std::string& path, std::string_view text, std::string& scratch) {
    Replace(path, text, scratch, true);
}

void Files::ReplaceUnflushed(const std::string& path, std::string_view text) {
    std::string scratch;
    Replace(path, text, scratch, false);
}

void Files::Replace(const std::string& path, std::string_view text, std::string& scratch, bool flush) {
    std::string& temporary = scratch;
    // Room to spare, so a kept scratch serves a somewhat longer path later without growing.
    ReserveWithRoom(temporary, path.size() + TemporarySuffix.size() + 6);
    // The temporary file sits in the target's own folder because rename can't cross file systems.
    // mkstemp overwrites the six X's in place, so afterwards this string holds the real name.
    temporary.assign(path).append(TemporarySuffix).append("XXXXXX");
    FileDescriptor file{::mkstemp(temporary.data())};
    if (file.Fd < 0) Fail("create a temporary file for", path, errno);
    try {
        WriteAll(file.Fd, text, path);
        // Must come before the rename: otherwise a crash could leave the new name on the disk with
        // its contents missing.
        if (flush && ::fsync(file.Fd) != 0) Fail("flush", path, errno);
        // mkstemp creates the file readable by its owner alone, and the rename would carry that
        // over to the target.
        if (::fchmod(file.Fd, 0644) != 0) Fail("set the permissions of", path, errno);
        if (::close(file.Release()) != 0) Fail("write", path, errno);
        if (::rename(temporary.c_str(), path.c_str()) != 0) Fail("replace", path, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    if (!flush) return;
    // The rename itself reaches the disk with the folder's entry.
    std::string& folderPath = scratch;  // the temporary name is done with
    AssignFolderOf(path, folderPath);
    FileDescriptor folder{::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.Fd >= 0) ::fsync(folder.Fd);
}

// Makes each prefix in turn, parents first: "/a/b/" gives an empty prefix, which is skipped, then
// "/a" and "/a/b".
void Files::CreateDirectories(const std::string& folder) {
    std::string partial;
    std::size_t start = 0;
    while (start < folder.size()) {
        std::size_t end = folder.find('/', start);
        if (end == std::string::npos) end = folder.size();
        partial = folder.substr(0, end);
        start = end + 1;
        if (partial.empty()) continue;
        // EEXIST is expected for parents already there, or made by another process meanwhile. It
        // also comes when a plain file has the name, hence the check after the loop.
        if (::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) Fail("create the folder", partial, errno);
    }
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) Fail("create the folder", folder, ENOTDIR);
}

}  // namespace Engine
