#pragma once

#include <string>

#include "engine/math/Vector3.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Task.h"
#include "framework/pooling/IPoolWarmer.h"

namespace Orvelt::Pooling {

// Hands out instances by key and takes them back.
template <class T>
class IPoolGetter {
public:
    virtual ~IPoolGetter() = default;
    // An instance for `key`, idle or new; it arrives parked (hidden) under the pool's stash.
    virtual Engine::Task<Engine::ObjectRef<T>> Get(std::string key) = 0;
    // Gives an instance back for reuse; the caller must not use it afterwards.
    virtual void ReturnToPool(Engine::ObjectRef<T> obj) = 0;
};

// A keyed pool that can also be warmed and released.
template <class T>
class IPool : public IPoolWarmer, public IPoolGetter<T> {};

// Where a pool's templates come from. Prototypes stay owned by the provider.
template <class T>
class IPrototypeProvider {
public:
    virtual ~IPrototypeProvider() = default;
    // The template of `key`.
    virtual Engine::Task<Engine::ObjectRef<T>> Get(std::string key) = 0;
    // The pool keeps nothing of `key` any more.
    virtual void Release(std::string key) = 0;
};

// How a pool makes and destroys instances. Every form returns the new object, owned by the scene.
class IGameObjectFactory {
public:
    virtual ~IGameObjectFactory() = default;
    // At the scene root.
    virtual Engine::GameObject& Instantiate(const Engine::GameObject& original) = 0;
    // As the last child of `parent`, keeping the original's local values.
    virtual Engine::GameObject& Instantiate(const Engine::GameObject& original, Engine::Transform& parent) = 0;
    // As the last child of `parent`, keeping the world placement when told.
    virtual Engine::GameObject& Instantiate(const Engine::GameObject& original, Engine::Transform& parent,
                                            bool worldPositionStays) = 0;
    // At a world position and rotation (degrees about z) under `parent` (null: the root).
    virtual Engine::GameObject& Instantiate(const Engine::GameObject& original, Engine::Vector3 position,
                                            float rotation, Engine::Transform* parent) = 0;
    // Destroys at the end of the current frame.
    virtual void Destroy(Engine::GameObject& obj) = 0;
};

}  // namespace Orvelt::Pooling
