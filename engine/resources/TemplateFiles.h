#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/resources/Asset.h"

namespace Engine {

class Resources;
class Template;

// Readers of the engine's JSON files (the format is in docs/architecture.md). `file` names
// the file in messages; `resources` (may be null) resolves references to other files.
// Every failure throws Engine::Exception "<file>: <place>: <what>".

// A template file: one object (with its children) at the top level.
std::unique_ptr<Template> ParseTemplate(std::string_view json, const std::string& file, Resources* resources);
// A scene file: {"objects": [...]}; the returned template's root holds the scene's roots.
std::unique_ptr<Template> ParseScene(std::string_view json, const std::string& file, Resources* resources);
// An asset file: {"type": "<asset type>", "fields": {...}}, read as `expected`.
std::shared_ptr<Asset> ParseAsset(std::string_view json, const std::string& file, const AssetType& expected,
                                  Resources* resources);

// The scene at resource path `path` (with or without ".json").
std::unique_ptr<Template> ReadSceneFile(Resources& resources, const std::string& path);

}  // namespace Engine
