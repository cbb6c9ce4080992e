/*
 * Keeps one TypeInfo per registered type and answers lookups, subtype queries and creation
 * requests from it. Add puts the same pointer in an ordered list and two maps beside the owning
 * list; the header's registration templates then fill in the parents and the creation function.
 * List queries scan the ordered list, and CreateAs uses the same path search as IsAssignable to
 * learn how to convert the new object's pointer.
 */
#include "engine/types/TypeRegistry.h"

namespace Engine {

// All three checks come before the first store, so a rejected registration leaves the registry as
// it was. The index is the size of _types before the push, which gives the first type 0.
TypeInfo& TypeRegistry::Add(std::string fullName, std::type_index type, const std::string& typeName, TypeKind kind) {
    if (fullName.empty()) throw Exception("Type " + typeName + " needs a full name to be registered.");
    if (_byType.contains(type)) throw Exception("Type " + typeName + " is already registered.");
    if (_byName.contains(fullName)) throw Exception("A type named " + fullName + " is already registered.");
    auto info = std::unique_ptr<TypeInfo>(new TypeInfo(std::move(fullName), type, kind, _types.size()));
    TypeInfo* added = info.get();
    _owned.push_back(std::move(info));
    _types.push_back(added);
    _byType.emplace(type, added);
    // The name was moved into the TypeInfo above, so the key has to be read back from there;
    // fullName no longer holds it.
    _byName.emplace(added->FullName(), added);
    return *added;
}

const TypeInfo& TypeRegistry::Parent(std::type_index type, const std::string& typeName, const TypeInfo& child) const {
    const TypeInfo* parent = Find(type);
    if (parent == nullptr) {
        throw Exception("Type " + typeName + " must be registered before " + child.FullName() +
                        ", which derives from it.");
    }
    return *parent;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    const auto found = _byType.find(type);
    return found == _byType.end() ? nullptr : found->second;
}

const TypeInfo* TypeRegistry::FindByName(std::string_view fullName) const {
    const auto found = _byName.find(fullName);
    return found == _byName.end() ? nullptr : found->second;
}

std::vector<const TypeInfo*> TypeRegistry::ConcreteTypes() const {
    std::vector<const TypeInfo*> result;
    for (const TypeInfo* type : _types) {
        if (!type->IsAbstract()) result.push_back(type);
    }
    return result;
}

std::vector<const TypeInfo*> TypeRegistry::ConcreteSubclassesOf(const TypeInfo& type) const {
    std::vector<const TypeInfo*> result;
    // Base() refuses interfaces, so no base class chain can contain one and the scan would find
    // nothing.
    if (type.IsInterface()) return result;
    for (const TypeInfo* candidate : _types) {
        if (!candidate->IsAbstract() && IsSubclassOf(*candidate, type)) result.push_back(candidate);
    }
    return result;
}

std::vector<const TypeInfo*> TypeRegistry::ConcreteImplementationsOf(const TypeInfo& type) const {
    std::vector<const TypeInfo*> result;
    for (const TypeInfo* candidate : _types) {
        if (!candidate->IsAbstract() && IsAssignable(*candidate, type)) result.push_back(candidate);
    }
    return result;
}

bool TypeRegistry::IsAssignable(const TypeInfo& from, const TypeInfo& to) const {
    std::vector<const TypeInfo::Parent*> path;
    return FindPath(from, to, path);
}

bool TypeRegistry::IsSubclassOf(const TypeInfo& type, const TypeInfo& base) const {
    // Comparing addresses is enough because a type has a single TypeInfo in its registry.
    // Interfaces are not followed here, unlike in FindPath.
    for (const TypeInfo* current = type.BaseClass(); current != nullptr; current = current->BaseClass()) {
        if (current == &base) return true;
    }
    return false;
}

// Depth-first search that leaves in path the steps from `from` to `to`, in order; it adds none
// when both are the same type. When several routes exist, the parent declared first wins. On
// failure path is back to what it held on entry.
bool TypeRegistry::FindPath(const TypeInfo& from, const TypeInfo& to, std::vector<const TypeInfo::Parent*>& path) {
    if (&from == &to) return true;
    // Parents are registered before their children, so this walk always ends.
    for (const TypeInfo::Parent& parent : from._parents) {
        path.push_back(&parent);
        if (FindPath(*parent.Info, to, path)) return true;
        path.pop_back();
    }
    return false;
}

void* TypeRegistry::CreateAs(const TypeInfo& type, const TypeInfo& target) const {
    if (type.IsAbstract()) throw Exception("Can't create an instance of abstract type " + type.FullName() + ".");
    if (type._create == nullptr) throw Exception("Type " + type.FullName() + " has no parameterless constructor.");
    std::vector<const TypeInfo::Parent*> path;
    if (!FindPath(type, target, path)) {
        throw Exception("Type " + type.FullName() + " is not assignable to " + target.FullName() + ".");
    }
    // The path is found before the object is made, so an unassignable target throws with nothing
    // to free.
    void* object = type._create();
    // Each Upcast casts the void* back to the exact type the previous step produced, so the steps
    // must run in path order. For D deriving from B, which implements I, the pointer goes D to B,
    // then B to I, and its address may change at each step under multiple inheritance.
    for (const TypeInfo::Parent* step : path) object = step->Upcast(object);
    return object;
}

}  // namespace Engine
