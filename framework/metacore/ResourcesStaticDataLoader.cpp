/*
 * Turns a configs key and a repository id into a resource path and reads the text stored there.
 * LoadRawData gets the path from ResourcePath, which passes both parts through the same checks in
 * AppendParts, and then awaits the text from the current runtime's Resources. A refused part stops
 * the load before anything is read.
 */
#include "framework/metacore/ResourcesStaticDataLoader.h"

#include <optional>

#include "engine/core/Exception.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "framework/metacore/IStaticDataRepository.h"

namespace Orvelt::MetaCore {
namespace {

// Appends the '/'-separated parts of `part` to `path`, skipping empty ones; refuses parts
// that could climb out of the resources folder.
void AppendParts(std::string& path, std::string_view part, std::string_view whole, const char* what) {
    // Checked on the whole part before it is split: the loop drops empty pieces, so a leading
    // slash would vanish there and an absolute path would pass as a relative one.
    const bool unsafe = part.starts_with('/') || part.find('\\') != std::string_view::npos ||
                        part.find('\0') != std::string_view::npos || part.find(':') != std::string_view::npos;
    if (unsafe) throw Engine::Exception(std::string("Invalid ") + what + ": " + std::string(whole));
    while (!part.empty()) {
        const std::size_t slash = part.find('/');
        const std::string_view piece = part.substr(0, slash);
        // No slash left means this was the last piece, and the empty rest ends the loop. Added to
        // "Configs", the part "a//b/" gives "Configs/a/b".
        part = slash == std::string_view::npos ? std::string_view() : part.substr(slash + 1);
        if (piece.empty()) continue;
        if (piece == "..") throw Engine::Exception(std::string("Invalid ") + what + ": " + std::string(whole));
        path += '/';
        path += piece;
    }
}

}  // namespace

std::string ResourcesStaticDataLoader::ResourcePath(std::string_view key, std::string_view repositoryId) {
    std::string path = "Configs";
    AppendParts(path, key, key, "configs key");
    AppendParts(path, repositoryId, repositoryId, "repository id");
    return path;
}

Engine::Task<std::string> ResourcesStaticDataLoader::LoadRawData(IStaticDataRepository& repository, std::string key) {
    const std::string id = repository.Id();
    const std::string path = ResourcePath(key, id);
    std::optional<std::string> text =
        co_await Engine::Runtime::Current().Service<Engine::Resources>().LoadTextAsync(path);
    if (!text) throw Engine::Exception("Can't load data to repository with id: " + id);
    co_return std::move(*text);
}

}  // namespace Orvelt::MetaCore
