#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"

namespace Engine {

// The textures a component may draw, named before it draws them, so that the renderer has them
// ready before the first frame that shows them (RenderSystem::PrepareTextures).
class TextureNeeds {
public:
    struct Need {
        std::string Path;
        // World units it is drawn at; zero when that is not known ahead (only loaded then).
        Vector2 WorldSize;
    };

    // `path` under resources/ (an empty one is skipped).
    void Add(std::string_view path, Vector2 worldSize = {}) {
        if (!path.empty()) _needs.push_back({std::string(path), worldSize});
    }
    const std::vector<Need>& All() const { return _needs; }
    void Clear() { _needs.clear(); }

private:
    std::vector<Need> _needs;
};

// A component that names the textures it may draw. Asked of live objects and of templates
// alike, so an answer must not rely on Awake or Start having run.
class ITextureUser {
public:
    virtual ~ITextureUser() = default;
    virtual void NameTextures(TextureNeeds& needs) const = 0;
};

}  // namespace Engine
