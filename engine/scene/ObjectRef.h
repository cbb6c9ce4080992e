#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>

#include "engine/core/Exception.h"
#include "engine/scene/Object.h"
#include "engine/types/TypeName.h"

namespace Engine {

// A weak handle to a scene object or component, safe to keep across frames. It never keeps
// its object alive: once the object is destroyed, Exists() answers false and Get() throws
// Engine::Exception instead of touching freed memory. Compared and hashed by identity.
// An ObjectRef that was never given an object is empty (IsEmpty()); it does not exist either.
template <class T>
class ObjectRef {
    static_assert(std::is_base_of_v<Object, T>, "ObjectRef refers to scene objects and components only");

public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T& object) : _life(object.Life()), _pointer(&object) {}
    ObjectRef(T* object) {
        if (object != nullptr) {
            _life = object->Life();
            _pointer = object;
        }
    }
    template <class U>
        requires std::is_convertible_v<U*, T*>
    ObjectRef(const ObjectRef<U>& other) : _life(other._life), _pointer(other._pointer) {}

    // True while the object lives (also between Destroy and the end of the frame).
    bool Exists() const noexcept { return _life && _life->Target != nullptr; }
    explicit operator bool() const noexcept { return Exists(); }
    // True when no object was ever assigned.
    bool IsEmpty() const noexcept { return !_life; }

    // The object; throws Engine::Exception when the handle is empty or the object was destroyed.
    T& Get() const {
        if (!_life) throw Exception("ObjectRef<" + TypeName(typeid(T)) + "> is empty: no object was assigned.");
        if (_life->Target == nullptr) {
            throw Exception("The " + _life->Description + " has been destroyed but is still being used.");
        }
        return *_pointer;
    }
    T* operator->() const { return &Get(); }
    T& operator*() const { return Get(); }
    // The object, or null when empty or destroyed.
    T* TryGet() const noexcept { return Exists() ? _pointer : nullptr; }

    void Reset() noexcept {
        _life.Reset();
        _pointer = nullptr;
    }

    template <class U>
    bool operator==(const ObjectRef<U>& other) const noexcept {
        return _life.Get() == other._life.Get();
    }
    bool operator==(std::nullptr_t) const noexcept { return !Exists(); }

    const void* Identity() const noexcept { return _life.Get(); }

private:
    template <class U>
    friend class ObjectRef;

    LocalShared<Detail::ObjectLife> _life;
    T* _pointer = nullptr;
};

}  // namespace Engine

template <class T>
struct std::hash<Engine::ObjectRef<T>> {
    std::size_t operator()(const Engine::ObjectRef<T>& ref) const noexcept {
        return std::hash<const void*>()(ref.Identity());
    }
};
