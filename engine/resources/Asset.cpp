/*
 * Maps asset type names to their descriptions in one process-wide registry, which Add fills and
 * Find searches.
 */
#include "engine/resources/Asset.h"

#include <map>

#include "engine/core/Exception.h"

namespace Engine {

namespace {
std::map<std::string, const AssetType*, std::less<>>& Registry() {
    static std::map<std::string, const AssetType*, std::less<>> registry;
    return registry;
}
}  // namespace

const FieldInfo* AssetType::FindField(std::string_view name) const {
    for (const auto& field : Fields) {
        if (field.Name == name) return &field;
    }
    return nullptr;
}

const AssetType* AssetTypes::Find(std::string_view name) {
    auto found = Registry().find(name);
    return found == Registry().end() ? nullptr : found->second;
}

void AssetTypes::Add(const AssetType& type) {
    // Only the address is stored, so the description must outlive the registry. Adding the same
    // C++ type again keeps the first entry; a different type under a taken name throws.
    auto [it, added] = Registry().emplace(type.Name, &type);
    if (!added && *it->second->CppType != *type.CppType) {
        throw Exception("Asset type name '" + type.Name + "' is used by both " + TypeName(*it->second->CppType) +
                        " and " + TypeName(*type.CppType) + ".");
    }
}

}  // namespace Engine
