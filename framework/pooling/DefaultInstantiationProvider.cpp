/*
 * Forwards each copy or destroy request to the engine function of the same name and keeps no state
 * between calls.
 */
#include "framework/pooling/DefaultInstantiationProvider.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Orvelt::Pooling {

Engine::GameObject& DefaultInstantiationProvider::Instantiate(const Engine::GameObject& original) {
    // The Engine:: qualifier is needed: the bare name would find these member overloads first, and
    // this one would call itself without end.
    return Engine::Instantiate(original);
}

Engine::GameObject& DefaultInstantiationProvider::Instantiate(const Engine::GameObject& original,
                                                              Engine::Transform& parent) {
    // Fixes worldPositionStays to false, so this gives the same result as the overload below
    // called with false.
    return Engine::Instantiate(original, parent, false);
}

Engine::GameObject& DefaultInstantiationProvider::Instantiate(const Engine::GameObject& original,
                                                              Engine::Transform& parent, bool worldPositionStays) {
    return Engine::Instantiate(original, parent, worldPositionStays);
}

Engine::GameObject& DefaultInstantiationProvider::Instantiate(const Engine::GameObject& original,
                                                              Engine::Vector3 position, float rotation,
                                                              Engine::Transform* parent) {
    // The parent is a pointer in this overload and is passed on unchecked, null included.
    return Engine::Instantiate(original, position, rotation, parent);
}

void DefaultInstantiationProvider::Destroy(Engine::GameObject& obj) { Engine::Destroy(obj); }

}  // namespace Orvelt::Pooling
