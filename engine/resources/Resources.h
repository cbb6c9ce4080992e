#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/resources/Asset.h"
#include "engine/tasks/Task.h"

namespace Engine {

class GameObject;
class Runtime;
class Template;

// The packaged resources of one runtime (a Runtime service): templates, scenes, data assets
// and text files under the resources root (the game's, which its host sets; empty until then).
// Resource paths are relative to the root with "/" between parts, such as "Prefabs/Hero";
// an empty path, an absolute one or one with a ".." part is refused with Engine::Exception.
// Templates, scenes and assets are JSON files: the path names the file with or without its
// ".json". Text resources are the file itself, or the path plus ".json" or ".txt".
class Resources {
public:
    explicit Resources(Runtime& runtime);
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    const std::string& Root() const { return _root; }
    // Points at another resources folder (tests) and forgets every cached file. An empty root
    // makes file paths the resource paths themselves (what a packed bundle's reader expects).
    void SetRoot(std::string root);

    // Reads the whole file at a path, or answers nullopt when there is no such file.
    using FileReader = std::function<std::optional<std::string>(const std::string& file)>;
    // Reads files through `reader` from now on (a platform's own file streams, which can
    // read a packed bundle); an empty function restores plain file reads.
    void SetFileReader(FileReader reader) { _reader = std::move(reader); }

    // Throws Engine::Exception for a path that would leave the root.
    static void CheckPath(std::string_view path);
    // The file path of a resource path (checked).
    std::string FilePath(std::string_view path) const;

    // The root object of the template at `path`, read and checked on first use and kept for
    // the runtime's life (it stays outside the scene; copy it with Instantiate). Throws
    // Engine::Exception naming the file (and the place in it) when it is missing or wrong.
    GameObject& LoadTemplate(const std::string& path);
    // Templates read so far, and a walk over their root objects (in no set order).
    std::size_t TemplateCount() const { return _templates.size(); }
    void ForEachTemplate(const std::function<void(const GameObject&)>& visit) const;

    // The data asset at `path`, loaded once and shared. Throws as LoadTemplate does, and when
    // the file holds another type than T.
    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& path) {
        std::shared_ptr<Asset> asset = LoadAssetOfType(path, AssetTypeOf<T>());
        return std::static_pointer_cast<T>(asset);
    }

    // The whole text of a resource now, or nullopt when there is none.
    std::optional<std::string> ReadText(const std::string& path) const;
    // The whole text of a resource, read in the Tasks phase of the next frame (the flow
    // resumes there); nullopt when there is none. A path that leaves the root faults the task.
    Task<std::optional<std::string>> LoadTextAsync(std::string path);

private:
    std::shared_ptr<Asset> LoadAssetOfType(const std::string& path, const AssetType& type);
    std::string JsonFilePath(const std::string& path) const;
    void BeginLoading(const std::string& key);

    std::optional<std::string> Read(const std::string& file) const;

    std::string _root;
    FileReader _reader;
    std::unordered_map<std::string, std::unique_ptr<Template>> _templates;
    std::unordered_map<std::string, std::shared_ptr<Asset>> _assets;
    std::vector<std::string> _loading;  // files being read now, to catch a file that refers to itself
};

}  // namespace Engine
