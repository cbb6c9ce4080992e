#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/types/TypeName.h"

namespace Engine {

enum class TypeKind { Class, Interface };

// One registered type: its full name ("Pellmar.MetaGame.StatType"), its direct base class and
// interfaces, whether it is abstract, and how to make one with its parameterless constructor.
// Owned by its TypeRegistry; references stay valid while the registry lives.
class TypeInfo {
public:
    const std::string& FullName() const { return _fullName; }
    std::type_index Type() const { return _type; }
    TypeKind Kind() const { return _kind; }
    bool IsInterface() const { return _kind == TypeKind::Interface; }
    // Interfaces and abstract classes; they are never created.
    bool IsAbstract() const { return _abstract; }
    // Concrete and has a parameterless constructor.
    bool CanCreate() const { return !_abstract && _create != nullptr; }
    // The direct base class, or null.
    const TypeInfo* BaseClass() const { return _baseClass; }
    // The interfaces declared directly on this type, in declaration order.
    const std::vector<const TypeInfo*>& Interfaces() const { return _interfaces; }
    // Position in registration order, from 0.
    std::size_t Index() const { return _index; }

private:
    friend class TypeRegistry;
    template <class T>
    friend class TypeRegistration;

    struct Parent {
        const TypeInfo* Info;
        void* (*Upcast)(void*);
    };

    TypeInfo(std::string fullName, std::type_index type, TypeKind kind, std::size_t index)
        : _fullName(std::move(fullName)), _type(type), _kind(kind), _index(index) {}

    std::string _fullName;
    std::type_index _type;
    TypeKind _kind;
    bool _abstract = false;
    void* (*_create)() = nullptr;
    const TypeInfo* _baseClass = nullptr;
    std::vector<const TypeInfo*> _interfaces;
    std::vector<Parent> _parents;  // base class and interfaces, with the pointer conversion to each
    std::size_t _index;
};

template <class T>
class TypeRegistration;

// The program's classes as the game lists them: the stand-in for run-time type information.
// Types are registered explicitly, in one place and a fixed order; a base class or interface
// must be registered before the types that name it. Every query answers in registration order.
class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    // Registers class T under `fullName`; abstract when T has pure virtual members, or when the
    // returned registration says so. Throws Engine::Exception for an empty name, or for a type
    // or name that is already registered.
    template <class T>
    TypeRegistration<T> Register(std::string fullName);

    // Registers interface T (abstract, never created) under `fullName`.
    template <class T>
    TypeRegistration<T> RegisterInterface(std::string fullName);

    // Every registered type, interfaces and abstract classes included.
    const std::vector<const TypeInfo*>& Types() const { return _types; }
    // The types that are neither abstract nor interfaces.
    std::vector<const TypeInfo*> ConcreteTypes() const;
    // Concrete types deriving from class `type`, directly or not; `type` itself is not included
    // and an interface yields nothing.
    std::vector<const TypeInfo*> ConcreteSubclassesOf(const TypeInfo& type) const;
    // Concrete types whose instances can be used as a `type`: implementations of an interface,
    // subclasses of a class, and `type` itself when it is concrete.
    std::vector<const TypeInfo*> ConcreteImplementationsOf(const TypeInfo& type) const;

    template <class T>
    std::vector<const TypeInfo*> ConcreteSubclassesOf() const {
        return ConcreteSubclassesOf(Get<T>());
    }
    template <class T>
    std::vector<const TypeInfo*> ConcreteImplementationsOf() const {
        return ConcreteImplementationsOf(Get<T>());
    }

    // Null when the type or name is not registered.
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* FindByName(std::string_view fullName) const;
    template <class T>
    const TypeInfo* Find() const {
        return Find(typeid(T));
    }
    // Throws Engine::Exception naming the type when it is not registered.
    template <class T>
    const TypeInfo& Get() const {
        const TypeInfo* found = Find<T>();
        if (found == nullptr) throw Exception("Type " + TypeName<T>() + " is not registered.");
        return *found;
    }

    // True when an instance of `from` can be used as a `to` (same type, or `to` is among its
    // bases and interfaces, directly or not).
    bool IsAssignable(const TypeInfo& from, const TypeInfo& to) const;
    // True when class `type` derives from class `base`, directly or not (never for itself).
    bool IsSubclassOf(const TypeInfo& type, const TypeInfo& base) const;

    // A new instance of `type` made by its parameterless constructor, owned as a TBase. Throws
    // Engine::Exception when `type` is abstract or has no parameterless constructor, when
    // TBase is not registered or not among its bases, or when TBase could not delete it
    // (no virtual destructor).
    template <class TBase>
    std::unique_ptr<TBase> Create(const TypeInfo& type) const {
        const TypeInfo& target = Get<TBase>();
        if constexpr (!std::has_virtual_destructor_v<TBase>) {
            if (&target != &type) {
                throw Exception("Can't create " + type.FullName() + " as " + target.FullName() +
                                ": it has no virtual destructor.");
            }
        }
        void* made = CreateAs(type, target);
        return std::unique_ptr<TBase>(static_cast<TBase*>(made));
    }

private:
    template <class T>
    friend class TypeRegistration;

    TypeInfo& Add(std::string fullName, std::type_index type, const std::string& typeName, TypeKind kind);
    const TypeInfo& Parent(std::type_index type, const std::string& typeName, const TypeInfo& child) const;
    // Makes `type` and converts the pointer to the `target` subobject.
    void* CreateAs(const TypeInfo& type, const TypeInfo& target) const;
    static bool FindPath(const TypeInfo& from, const TypeInfo& to, std::vector<const TypeInfo::Parent*>& path);

    std::vector<std::unique_ptr<TypeInfo>> _owned;
    std::vector<const TypeInfo*> _types;
    std::unordered_map<std::type_index, TypeInfo*> _byType;
    std::map<std::string, TypeInfo*, std::less<>> _byName;
};

// Describes a type just registered: its direct base class, its interfaces, an abstract flag.
// Use it in the registration statement itself.
template <class T>
class TypeRegistration {
public:
    // Sets T's direct base class B (a registered class). Throws Engine::Exception when B is not
    // registered or is an interface, when T is an interface, or when T has a base class already.
    template <class B>
    TypeRegistration& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "B must be a base class of T");
        const TypeInfo& base = _registry.Parent(typeid(B), TypeName<B>(), _info);
        if (_info.IsInterface()) throw Exception("Interface " + _info.FullName() + " can't have a base class.");
        if (base.IsInterface()) {
            throw Exception(base.FullName() + " is an interface, not a base class of " + _info.FullName() + ".");
        }
        if (_info._baseClass != nullptr) throw Exception(_info.FullName() + " has a base class already.");
        _info._baseClass = &base;
        _info._parents.push_back({&base, &Upcast<B>});
        return *this;
    }

    // Adds the interfaces I... (each registered as an interface) that T implements directly.
    template <class... I>
    TypeRegistration& Implements() {
        (AddInterface<I>(), ...);
        return *this;
    }

    // Marks T abstract (a class the game never creates even though C++ could).
    TypeRegistration& Abstract() {
        _info._abstract = true;
        return *this;
    }

    const TypeInfo& Info() const { return _info; }

private:
    friend class TypeRegistry;
    TypeRegistration(TypeRegistry& registry, TypeInfo& info) : _registry(registry), _info(info) {}

    template <class B>
    static void* Upcast(void* object) {
        return static_cast<B*>(static_cast<T*>(object));
    }

    template <class I>
    void AddInterface() {
        static_assert(std::is_base_of_v<I, T> && !std::is_same_v<I, T>, "T must derive from the interface");
        const TypeInfo& face = _registry.Parent(typeid(I), TypeName<I>(), _info);
        if (!face.IsInterface()) {
            throw Exception(face.FullName() + " is a class, not an interface of " + _info.FullName() + ".");
        }
        _info._interfaces.push_back(&face);
        _info._parents.push_back({&face, &Upcast<I>});
    }

    TypeRegistry& _registry;
    TypeInfo& _info;
};

template <class T>
TypeRegistration<T> TypeRegistry::Register(std::string fullName) {
    TypeInfo& info = Add(std::move(fullName), typeid(T), TypeName<T>(), TypeKind::Class);
    info._abstract = std::is_abstract_v<T>;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        // Type-erased: Create puts the object in a unique_ptr at once.
        info._create = []() -> void* { return new T(); };  // NOLINT(cppcoreguidelines-owning-memory)
    }
    return TypeRegistration<T>(*this, info);
}

template <class T>
TypeRegistration<T> TypeRegistry::RegisterInterface(std::string fullName) {
    TypeInfo& info = Add(std::move(fullName), typeid(T), TypeName<T>(), TypeKind::Interface);
    info._abstract = true;
    return TypeRegistration<T>(*this, info);
}

}  // namespace Engine
