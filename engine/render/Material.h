#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/RenderTypes.h"

namespace Engine {

// How a sprite is drawn. Materials are named values from a fixed set, so data refers to them
// by name: "normal" (plain alpha blending), "highlight" (the sprite flashed white, used for
// hits) and "additive" (adds light, for glows).
class Material {
public:
    Material() : Material(Normal()) {}

    static Material Normal() { return Material("normal", BlendMode::Normal, 0.0f); }
    static Material Highlight() { return Material("highlight", BlendMode::Normal, 0.75f); }
    static Material Additive() { return Material("additive", BlendMode::Additive, 0.0f); }
    // The material named `name`, or none.
    static std::optional<Material> Find(std::string_view name);

    const std::string& Name() const { return _name; }
    BlendMode Blend() const { return _blend; }
    float Flash() const { return _flash; }

    bool operator==(const Material& other) const { return _name == other._name; }

private:
    Material(std::string name, BlendMode blend, float flash) : _name(std::move(name)), _blend(blend), _flash(flash) {}

    std::string _name;
    BlendMode _blend;
    float _flash;
};

}  // namespace Engine
