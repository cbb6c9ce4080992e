/*
 * Turns resource paths into files under the root and keeps what was parsed from them. A template
 * or asset request makes a key ending in .json, answers from its cache if it can, and otherwise
 * reads the text, pushes the key on _loading, parses and stores the result. The parser is handed
 * this object to load referenced files, and _loading, shared by both kinds, stops cycles. Text
 * resources use the same path check and reader but are not cached.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "engine/core/Runtime.h"
#include "engine/resources/TemplateFiles.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/tasks/Awaitables.h"

namespace Engine {

namespace {

bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    // Some systems let a directory be opened as a stream, so the file kind is checked first.
    if (!IsRegularFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Removes itself from the list of files being read however the read ends.
struct LoadingGuard {
    std::vector<std::string>& Loading;
    ~LoadingGuard() { Loading.pop_back(); }
};

}  // namespace

Resources::Resources(Runtime&) {}

Resources::~Resources() = default;

void Resources::SetRoot(std::string root) {
    _root = std::move(root);
    // This destroys the templates, so references from LoadTemplate end here; assets live on while
    // someone shares them.
    _templates.clear();
    _assets.clear();
}

void Resources::CheckPath(std::string_view path) {
    const std::string shown(path);
    if (path.empty()) throw Exception("A resource path must not be empty.");
    if (path.find('\0') != std::string_view::npos)
        throw Exception("The resource path '" + shown + "' holds a NUL character.");
    if (path.front() == '/' || path.front() == '\\' || (path.size() > 1 && path[1] == ':')) {
        throw Exception("The resource path '" + shown +
                        "' is absolute; resource paths are relative to the resources folder.");
    }
    std::size_t start = 0;
    // Whole parts are compared, so "a..b" passes and "a/../b" throws. The <= lets an empty last
    // part, as in "a/", be looked at before start passes the end.
    while (start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") {
            throw Exception("The resource path '" + shown + "' leaves the resources folder.");
        }
        start = end + 1;
    }
}

std::string Resources::FilePath(std::string_view path) const {
    CheckPath(path);
    if (_root.empty()) return std::string(path);
    return _root + "/" + std::string(path);
}

std::optional<std::string> Resources::Read(const std::string& file) const {
    return _reader ? _reader(file) : ReadWholeFile(file);
}

std::string Resources::JsonFilePath(const std::string& path) const {
    return FilePath(path.ends_with(".json") ? path : path + ".json");
}

std::optional<std::string> Resources::ReadText(const std::string& path) const {
    const std::string file = FilePath(path);
    // The exact name wins: "Notes" is tried before "Notes.json" and "Notes.txt". An empty file
    // still counts as found.
    for (const char* extension : {"", ".json", ".txt"}) {
        if (auto text = Read(file + extension)) return text;
    }
    return std::nullopt;
}

Task<std::optional<std::string>> Resources::LoadTextAsync(std::string path) {
    // Checked before the wait, so a bad path fails without costing a frame. The read itself uses
    // the root and reader set when the flow resumes.
    CheckPath(path);
    co_await NextFrame();
    co_return ReadText(path);
}

void Resources::BeginLoading(const std::string& key) {
    // If A.json needs B.json and B.json needs A.json, the list holds both and the message ends in
    // "A.json > B.json > A.json".
    if (std::find(_loading.begin(), _loading.end(), key) != _loading.end()) {
        std::string chain;
        for (const auto& file : _loading) chain += file + " > ";
        throw Exception("The file '" + key + "' refers back to itself: " + chain + key + ".");
    }
    _loading.push_back(key);
}

GameObject& Resources::LoadTemplate(const std::string& path) {
    const std::string key = path.ends_with(".json") ? path : path + ".json";
    if (auto found = _templates.find(key); found != _templates.end()) return found->second->Root();
    const std::string file = JsonFilePath(path);
    std::optional<std::string> text = Read(file);
    if (!text) throw Exception("Template '" + path + "' not found (no file " + file + ").");
    BeginLoading(key);
    // Must come after BeginLoading: when that throws it has pushed nothing, and a guard would pop
    // another file's key.
    LoadingGuard guard{_loading};
    std::unique_ptr<Template> made = ParseTemplate(*text, key, this);
    GameObject& root = made->Root();
    // Stored only after parsing succeeds, so a failed file is read again on the next request.
    _templates.emplace(key, std::move(made));
    return root;
}

void Resources::ForEachTemplate(const std::function<void(const GameObject&)>& visit) const {
    for (const auto& [path, made] : _templates) visit(made->Root());
}

std::shared_ptr<Asset> Resources::LoadAssetOfType(const std::string& path, const AssetType& type) {
    const std::string key = path.ends_with(".json") ? path : path + ".json";
    if (auto found = _assets.find(key); found != _assets.end()) {
        // The match is exact: an asset first loaded as a derived type is refused when asked for as
        // its base.
        if (*found->second->_type != *type.CppType) {
            throw Exception("The asset '" + path + "' is not of type " + type.Name + ".");
        }
        return found->second;
    }
    const std::string file = JsonFilePath(path);
    std::optional<std::string> text = Read(file);
    if (!text) throw Exception("Asset '" + path + "' not found (no file " + file + ").");
    BeginLoading(key);
    LoadingGuard guard{_loading};
    std::shared_ptr<Asset> asset = ParseAsset(*text, key, type, this);
    asset->_path = key;
    asset->_type = type.CppType;
    _assets.emplace(key, asset);
    return asset;
}

}  // namespace Engine
