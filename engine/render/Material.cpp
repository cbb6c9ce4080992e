/*
 * Finds a material by exact, case-sensitive name among the fixed ones and returns a copy.
 */
#include "engine/render/Material.h"

namespace Engine {

std::optional<Material> Material::Find(std::string_view name) {
    for (Material material : {Normal(), Highlight(), Additive()}) {
        if (material.Name() == name) return material;
    }
    return std::nullopt;
}

}  // namespace Engine
