#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/scene/ObjectRef.h"
#include "engine/tasks/Task.h"
#include "framework/pooling/PoolContracts.h"

namespace Orvelt::Pooling {

// Hands out instances of templates by key and takes them back for reuse. Idle instances are
// parked under the stash, whose object the pool deactivates, so they are hidden without any
// change to their own active flag. The instance parked last is handed out first; reuse resets
// nothing but the parent. Prototypes are fetched once per key from the provider and cached.
//
// Ownership: the scene owns every instance (idle ones are children of the stash); the pool
// keeps weak handles to them. An instance destroyed, or queued for destruction, while parked
// or before it is given back is dropped, never handed out. A Get or PreWarmPool still waiting
// when the pool is destroyed fails instead of touching it. A warm Get and ReturnToPool allocate nothing once the key has been used.
class GameObjectsPool : public IPool<Engine::GameObject> {
public:
    using ObjectHandle = Engine::ObjectRef<Engine::GameObject>;

    // Keeps the three and deactivates the stash's object.
    GameObjectsPool(std::shared_ptr<IPrototypeProvider<Engine::GameObject>> prototypeProvider,
                    std::shared_ptr<IGameObjectFactory> gameObjectFactory, Engine::Transform& stash);
    ~GameObjectsPool() override;
    GameObjectsPool(const GameObjectsPool&) = delete;
    GameObjectsPool& operator=(const GameObjectsPool&) = delete;

    Orvelt::Pooling::PoolInfo PoolInfo() override;
    Engine::Task<Orvelt::Pooling::PoolInfo> PreWarmPool(PoolWarmingParameters parameters,
                                                        ProgressReceiver progress) override;
    Engine::Task<Orvelt::Pooling::PoolInfo> ReleasePool(PoolWarmingParameters parameters,
                                                        ProgressReceiver progress) override;
    Engine::Task<Orvelt::Pooling::PoolInfo> ReleasePool(std::optional<std::vector<std::string>> keys,
                                                        ProgressReceiver progress) override;

    // Fails with InvalidPoolAccess while warming, and with KeyNotResolvedException when no
    // instance can be made for the key. Completes within the call unless the provider waits.
    Engine::Task<ObjectHandle> Get(std::string key) override;
    // Parks an instance this pool handed out; anything else is ignored. Throws InvalidPoolAccess
    // while warming. An instance destroyed meanwhile is only forgotten.
    void ReturnToPool(ObjectHandle obj) override;

    // The full name of the object type in this pool's messages.
    static constexpr std::string_view ObjectTypeName = "Engine.GameObject";

private:
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>()(text); }
    };

    // Everything the pool knows of one key. Records are never removed, so handed-out instances
    // can point at theirs; a stack or a cache entry is there only while its flag says so.
    struct KeyRecord {
        std::string Key;
        bool HasStack = false;
        std::vector<ObjectHandle> Stack;  // top = parked last
        bool HasPrototype = false;
        ObjectHandle Prototype;
    };

    struct TrackedRecord {
        ObjectHandle Object;
        KeyRecord* Key;
    };
    using TrackedList = std::pmr::list<TrackedRecord>;

    class WarmingScope;

    static void ThrowIfDestroyed(const std::weak_ptr<const bool>& alive, std::string_view key);

    KeyRecord* FindKey(std::string_view key) const;
    KeyRecord& Intern(std::string_view key);
    void CreateStack(KeyRecord& record, std::size_t capacity);
    void RemoveStack(KeyRecord& record);
    Engine::Task<ObjectHandle> GetPrototype(std::string key);
    void AddToPool(KeyRecord& record, const ObjectHandle& go);
    void Track(const ObjectHandle& go, KeyRecord& record);
    // Idle instances of the key that still exist (dead ones are dropped first).
    std::int64_t ObjectsAmountInPull(std::string_view key) const;
    std::int64_t CountObjectsAmountToPrewarm(const PoolWarmingParameters& parameters) const;
    Orvelt::Pooling::PoolInfo AssembleInfo() const;
    Engine::Transform& Stash() const;
    void ReleaseByParameters(const PoolWarmingParameters& parameters);

    const std::shared_ptr<IPrototypeProvider<Engine::GameObject>> _prototypeProvider;
    const std::shared_ptr<IGameObjectFactory> _gameObjectFactory;
    const Engine::ObjectRef<Engine::Transform> _stash;

    std::unordered_map<std::string, std::unique_ptr<KeyRecord>, StringHash, std::equal_to<>> _keys;
    // The keys that have a stack, in the order their stacks were made.
    std::vector<KeyRecord*> _pooledGameObjects;

    // Handed-out instances by identity, in the order they were handed out. The nodes come from a
    // pool of their own, so a round trip reuses the node the last return freed.
    std::pmr::unsynchronized_pool_resource _trackingMemory;
    TrackedList _trackedOrder{&_trackingMemory};
    std::pmr::unordered_map<const void*, TrackedList::iterator> _trackedObjects{&_trackingMemory};

    bool _isPoolWarming = false;
    // Expires with the pool; suspended flows check it before they touch the pool again.
    const std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

}  // namespace Orvelt::Pooling
