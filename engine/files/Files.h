#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class Runtime;

// What a path names, symbolic links followed.
enum class FileKind { Missing, Regular, Folder, Device, Pipe, Socket, DanglingLink, Other };

// What Files::ReadRegularFile found at a path.
struct RegularFileRead {
    FileKind Kind = FileKind::Missing;
    // The size of a regular file in bytes; more than the limit when Text is empty.
    std::uint64_t Size = 0;
    // The text of a regular file of at most the limit (a byte-order mark dropped).
    std::optional<std::string> Text;
    // The system's reason when the path could not be looked at or the file read (then Text is
    // empty); empty otherwise.
    std::string Failure;
};

// Files on the device (a Runtime service): the application's persistent data folder and
// whole-file text reads and writes. Texts are UTF-8 bytes, written without a byte-order
// mark (one found on reading is dropped). Every failure throws Engine::Exception naming the
// path and the system's reason.
class Files {
public:
    explicit Files(Runtime& runtime);

    // The folder where the application keeps its data, ending in "/", created on first use.
    // By default the user's data folder as the platform names it, then the two names given to
    // SetApplication; on Linux (as SDL's preference path): $XDG_DATA_HOME/<organization>/
    // <application>/, or ~/.local/share/<organization>/<application>/ when XDG_DATA_HOME is
    // unset or empty. Throws Engine::Exception when neither a folder nor the names were given.
    const std::string& PersistentDataPath();
    // Uses `folder` instead (tests; a platform back end that knows better). Created on first use.
    void SetPersistentDataPath(std::string folder);
    // The names the default folder is made of: the game's maker and the game (the host gives
    // them from its GameIdentity).
    void SetApplication(std::string organization, std::string application);

    // The default folder for the environment and names given (no side effects).
    static std::string DefaultPersistentDataPath(const char* xdgDataHome, const char* home,
                                                 std::string_view organization, std::string_view application);

    // `folder` and `name` joined with exactly one "/"; an absolute `name` stands alone.
    static std::string Combine(std::string_view folder, std::string_view name);
    // True when a regular file exists at `path`.
    static bool Exists(const std::string& path);
    static std::string ReadAllText(const std::string& path);
    // Reads the file at `path` whole when it is a regular file of at most `limit` bytes, and
    // says what is there otherwise. Opens nothing but a regular file (a pipe or a device is
    // never opened) and reads at most `limit` + 1 bytes, whatever the file's size. Failures are
    // given in the result, not thrown.
    static RegularFileRead ReadRegularFile(const std::string& path, std::size_t limit);
    // Writes `text` over the file in place (not atomic; see ReplaceAtomically).
    static void WriteAllText(const std::string& path, std::string_view text);
    // Replaces the file so that a reader sees either the old text or the new one, never a mix:
    // the text goes to a temporary file beside it, is flushed to the disk, and the temporary
    // file is renamed over the old one. On failure the temporary file is removed and the old
    // file is left as it was.
    static void ReplaceAtomically(const std::string& path, std::string_view text);
    // The same, building the names it needs in `scratch` (a caller that replaces often keeps
    // one, so a replace allocates nothing); `scratch` is not `path`.
    static void ReplaceAtomically(const std::string& path, std::string_view text, std::string& scratch);
    // The same without flushing to the disk, for files that are checked when read and can be
    // made again (a cache): a running reader still never sees a mix, but after a crash the file
    // may be either, or damaged.
    static void ReplaceUnflushed(const std::string& path, std::string_view text);
    // The temporary file's name is the path's name, this, and six random letters or digits.
    static constexpr std::string_view TemporarySuffix = ".tmp-";
    // Creates `folder` and its missing parents.
    static void CreateDirectories(const std::string& folder);

private:
    static void Replace(const std::string& path, std::string_view text, std::string& scratch, bool flush);

    std::string _persistentDataPath;
    std::string _organization;
    std::string _application;
    bool _created = false;
};

}  // namespace Engine
