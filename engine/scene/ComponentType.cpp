/*
 * Keeps one process-wide map from registered name to component type, filled by Add and read by
 * Find and Names. The map holds bare pointers, so a ComponentType passed to Add must outlive it;
 * ComponentTypeOf passes a function-local static. The map is itself built on first use, so
 * registering depends on no start-up order.
 */
#include "engine/scene/ComponentType.h"

#include <algorithm>
#include <map>

#include "engine/core/Exception.h"

namespace Engine {

namespace {
std::map<std::string, const ComponentType*, std::less<>>& Registry() {
    static std::map<std::string, const ComponentType*, std::less<>> registry;
    return registry;
}
}  // namespace

const FieldInfo* ComponentType::FindField(std::string_view name) const {
    for (const auto& field : Fields) {
        if (field.Name == name) return &field;
    }
    return nullptr;
}

const ComponentType* ComponentTypes::Find(std::string_view name) {
    auto& registry = Registry();
    auto found = registry.find(name);
    return found == registry.end() ? nullptr : found->second;
}

void ComponentTypes::Add(const ComponentType& type) {
    auto& registry = Registry();
    auto [it, added] = registry.emplace(type.Name, &type);
    // When the name is taken, emplace keeps the first entry, so adding the same C++ type again
    // changes nothing.
    if (!added && *it->second->CppType != *type.CppType) {
        throw Exception("Component type name '" + type.Name + "' is used by both " + TypeName(*it->second->CppType) +
                        " and " + TypeName(*type.CppType) + ".");
    }
}

std::vector<std::string> ComponentTypes::Names() {
    std::vector<std::string> names;
    for (const auto& [name, type] : Registry()) names.push_back(name);
    return names;
}

namespace Detail {
void ThrowRepeatedField(const std::string& name) { throw Exception("Field '" + name + "' is listed twice."); }
}  // namespace Detail

}  // namespace Engine
