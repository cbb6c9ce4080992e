/*
 * Lets a pool create and destroy instances through the engine by implementing the factory
 * interface the pool is given. It holds no data, so several pools can share one object.
 */
#pragma once

#include "framework/pooling/PoolContracts.h"

namespace Orvelt::Pooling {

// The engine's own copy and destroy operations, through the current scene.
class DefaultInstantiationProvider : public IGameObjectFactory {
public:
    DefaultInstantiationProvider() = default;

    Engine::GameObject& Instantiate(const Engine::GameObject& original) override;
    Engine::GameObject& Instantiate(const Engine::GameObject& original, Engine::Transform& parent) override;
    Engine::GameObject& Instantiate(const Engine::GameObject& original, Engine::Transform& parent,
                                    bool worldPositionStays) override;
    // Unlike the overloads above, this one takes the parent as a pointer, so null can be
    // expressed.
    Engine::GameObject& Instantiate(const Engine::GameObject& original, Engine::Vector3 position, float rotation,
                                    Engine::Transform* parent) override;
    void Destroy(Engine::GameObject& obj) override;
};

}  // namespace Orvelt::Pooling
