#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/scene/FieldTable.h"
#include "engine/types/TypeName.h"

namespace Engine {

class Component;
class Transform;

// What the engine knows of one concrete component type: its registered name (the "type" of
// templates and scenes), how to make one, and its editor-set fields. One per type, made on
// first use and kept for the whole process.
struct ComponentType {
    std::string Name;
    const std::type_info* CppType = &typeid(void);
    // Makes a default instance; null for types that cannot be added by templates (Transform).
    std::function<std::unique_ptr<Component>()> Create;
    // From a component of this exact type to the pointer its fields expect.
    std::function<void*(Component*)> Self;
    std::function<const void*(const Component*)> ConstSelf;
    std::vector<FieldInfo> Fields;
    // Learnt from the first component of the type that updates: it keeps Component::Update,
    // so its components stay out of the update pass from the start.
    mutable bool KeepsDefaultUpdate = false;

    const FieldInfo* FindField(std::string_view name) const;
};

// The registry of component types by name. A type is registered the first time it is used
// (AddComponent<T>, RegisterComponent<T>); types that appear only in template files must be
// registered before such a file loads, which is what each module's registration function is
// for (static initialisers are not used: the linker drops unreferenced objects of a static
// library, and with them their registrations).
class ComponentTypes {
public:
    // The type registered under `name`, or null.
    static const ComponentType* Find(std::string_view name);
    // Registers `type`; throws Engine::Exception when another C++ type already has its name.
    static void Add(const ComponentType& type);
    // Every registered name, sorted (for messages and tools).
    static std::vector<std::string> Names();
};

namespace Detail {
template <class T>
std::string RegisteredName() {
    if constexpr (HasSerializedName<T>) {
        return std::string(T::SerializedName);
    } else {
        return TypeName(typeid(T));
    }
}

template <class T>
ComponentType MakeComponentType() {
    ComponentType type;
    type.Name = RegisteredName<T>();
    type.CppType = &typeid(T);
    if constexpr (!std::is_same_v<T, Transform> && std::is_default_constructible_v<T>) {
        type.Create = [] { return std::unique_ptr<Component>(new T()); };
    }
    type.Self = [](Component* c) -> void* { return static_cast<T*>(c); };
    type.ConstSelf = [](const Component* c) -> const void* { return static_cast<const T*>(c); };
    type.Fields = BuildFields<T>();
    return type;
}
}  // namespace Detail

// The type info of component type T, registering it on first use. A component type may name
// itself with `static constexpr std::string_view SerializedName = "Pellmar.Battle";` (else its C++
// name is used) and list its editor-set fields with a static DescribeFields(FieldTable<T>).
template <class T>
const ComponentType& ComponentTypeOf() {
    static const ComponentType& type = []() -> const ComponentType& {
        static const ComponentType made = Detail::MakeComponentType<T>();
        ComponentTypes::Add(made);
        return made;
    }();
    return type;
}

// Registers T so templates can name it (see ComponentTypes).
template <class T>
void RegisterComponent() {
    (void)ComponentTypeOf<T>();
}

}  // namespace Engine
