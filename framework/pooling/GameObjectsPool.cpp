/*
 * Serves instances by key from stacks of parked objects, and clones a prototype under the stash
 * when no usable one is parked. A record per key joins its stack and its cached prototype; a
 * handed-out instance stays in a tracking list and map until ReturnToPool moves it back to the
 * stack. PreWarmPool fills stacks one clone per frame, and its flag turns away Get, ReturnToPool
 * and the release calls meanwhile. Flows that wait check a liveness token before they touch
 * members again. Nothing is locked, so calls must not overlap across threads.
 */
#include "framework/pooling/GameObjectsPool.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/tasks/Awaitables.h"
#include "framework/pooling/PoolExceptions.h"

namespace Orvelt::Pooling {

namespace {
constexpr std::size_t InitialCapacity = 10;
constexpr std::size_t WarmedStackCapacity = 5;
}  // namespace

namespace {

// An instance that is gone or goes at the end of this frame is never handed out again.
bool IsDying(const GameObjectsPool::ObjectHandle& go) {
    const Engine::GameObject* object = go.TryGet();
    return object == nullptr || object->IsDestroyQueued();
}

}  // namespace

// Holds the warming flag for one pre-warming and clears it on every way out, unless the pool
// went first.
class GameObjectsPool::WarmingScope {
public:
    WarmingScope(bool& flag, std::weak_ptr<const bool> alive) : _flag(flag), _alive(std::move(alive)) { _flag = true; }
    ~WarmingScope() { End(); }
    WarmingScope(const WarmingScope&) = delete;
    WarmingScope& operator=(const WarmingScope&) = delete;
    void End() {
        // The flag is a reference into the pool, so writing it after the pool has gone would touch
        // freed memory. A second call is harmless, which lets the destructor follow an explicit
        // End.
        if (!_alive.expired()) _flag = false;
    }

private:
    bool& _flag;
    std::weak_ptr<const bool> _alive;
};

void GameObjectsPool::ThrowIfDestroyed(const std::weak_ptr<const bool>& alive, std::string_view key) {
    if (alive.expired()) {
        throw Engine::Exception("The pool was destroyed while an instance of key: " + std::string(key) +
                                " was on its way.");
    }
}

GameObjectsPool::GameObjectsPool(std::shared_ptr<IPrototypeProvider<Engine::GameObject>> prototypeProvider,
                                 std::shared_ptr<IGameObjectFactory> gameObjectFactory, Engine::Transform& stash)
    : _prototypeProvider(std::move(prototypeProvider)),
      _gameObjectFactory(std::move(gameObjectFactory)),
      _stash(stash) {
    // The checks read the members because the parameters have already been moved from.
    if (!_prototypeProvider) throw Engine::Exception("GameObjectsPool needs a prototype provider.");
    if (!_gameObjectFactory) throw Engine::Exception("GameObjectsPool needs a game object factory.");
    _keys.reserve(InitialCapacity);
    _pooledGameObjects.reserve(InitialCapacity);
    _trackedObjects.reserve(InitialCapacity);
    stash.GetGameObject().SetActive(false);
}

GameObjectsPool::~GameObjectsPool() = default;

Engine::Transform& GameObjectsPool::Stash() const { return _stash.Get(); }

GameObjectsPool::KeyRecord* GameObjectsPool::FindKey(std::string_view key) const {
    auto found = _keys.find(key);
    return found == _keys.end() ? nullptr : found->second.get();
}

GameObjectsPool::KeyRecord& GameObjectsPool::Intern(std::string_view key) {
    if (KeyRecord* record = FindKey(key)) return *record;
    auto record = std::make_unique<KeyRecord>();
    record->Key = std::string(key);
    KeyRecord& result = *record;
    // The record lives behind a unique_ptr, so its address survives a rehash of the map; the stack
    // list and the tracked records rely on that.
    _keys.emplace(result.Key, std::move(record));
    return result;
}

void GameObjectsPool::CreateStack(KeyRecord& record, std::size_t capacity) {
    record.HasStack = true;
    record.Stack.reserve(capacity);
    _pooledGameObjects.push_back(&record);
}

// The record must have a stack: otherwise find returns end, and erasing end is undefined. The
// record itself stays, since handed-out instances may still point at it.
void GameObjectsPool::RemoveStack(KeyRecord& record) {
    record.HasStack = false;
    record.Stack.clear();
    _pooledGameObjects.erase(std::find(_pooledGameObjects.begin(), _pooledGameObjects.end(), &record));
}

void GameObjectsPool::Track(const ObjectHandle& go, KeyRecord& record) {
    _trackedOrder.push_back(TrackedRecord{go, &record});
    // List iterators stay valid while other nodes come and go, so the map can store one and
    // ReturnToPool can unlink the node without a search.
    _trackedObjects.emplace(go.Identity(), std::prev(_trackedOrder.end()));
}

void GameObjectsPool::AddToPool(KeyRecord& record, const ObjectHandle& go) {
    go->GetTransform().SetParent(&Stash(), true);
    // A key that was never pre-warmed, or whose stack was released while this instance was out,
    // gets its stack here.
    if (!record.HasStack) CreateStack(record, 0);
    record.Stack.push_back(go);
}

Engine::Task<GameObjectsPool::ObjectHandle> GameObjectsPool::Get(std::string key) {
    if (_isPoolWarming) throw InvalidPoolAccess();
    if (KeyRecord* record = FindKey(key); record && record->HasStack) {
        // With A, B and C parked in that order and C dying, C is dropped, B is handed out and A
        // stays.
        while (!record->Stack.empty()) {
            ObjectHandle idle = std::move(record->Stack.back());
            record->Stack.pop_back();
            if (IsDying(idle)) continue;  // destroyed while parked: never hand it out
            Track(idle, *record);
            co_return idle;
        }
    }
    // The flow may outlive the pool while it waits on the provider: it holds what it needs and
    // looks at the pool again only if it still exists.
    const std::weak_ptr<const bool> alive = _alive;
    // Every failure in this block, including a pool destroyed during the wait, reaches the caller
    // as KeyNotResolvedException with the original as its cause. The warming check stands outside,
    // so InvalidPoolAccess arrives unwrapped.
    try {
        ObjectHandle prototype = co_await GetPrototype(key);
        ThrowIfDestroyed(alive, key);
        KeyRecord& record = Intern(key);
        // Another Get for the same key may have filled the cache during the wait; the first
        // prototype stored stays.
        if (!record.HasPrototype) {
            record.HasPrototype = true;
            record.Prototype = prototype;
        }
        ObjectHandle clone(_gameObjectFactory->Instantiate(prototype.Get(), Stash()));
        Track(clone, record);
        co_return clone;
    } catch (...) {
        throw KeyNotResolvedException(ObjectTypeName, key, std::current_exception());
    }
}

// Only reads the cache. Callers store the result themselves, after checking that the pool still
// exists, because this flow may resume when it no longer does.
Engine::Task<GameObjectsPool::ObjectHandle> GameObjectsPool::GetPrototype(std::string key) {
    if (KeyRecord* record = FindKey(key); record && record->HasPrototype) co_return record->Prototype;
    // A local copy keeps the provider alive through the wait even if the pool is destroyed.
    const std::shared_ptr<IPrototypeProvider<Engine::GameObject>> provider = _prototypeProvider;
    ObjectHandle prototype = co_await provider->Get(key);
    if (!prototype.Exists())
        throw Engine::Exception("Prototype provider was called with key: " + key + " and return null.");
    co_return prototype;
}

void GameObjectsPool::ReturnToPool(ObjectHandle obj) {
    if (_isPoolWarming) throw InvalidPoolAccess();
    auto found = _trackedObjects.find(obj.Identity());
    if (found == _trackedObjects.end() || obj.IsEmpty()) return;
    // Taken before the erase below, which frees the list node holding this pointer. Once
    // untracked, a second return of the same instance is ignored.
    KeyRecord& record = *found->second->Key;
    _trackedOrder.erase(found->second);
    _trackedObjects.erase(found);
    if (IsDying(obj)) return;
    AddToPool(record, obj);
}

std::int64_t GameObjectsPool::ObjectsAmountInPull(std::string_view key) const {
    KeyRecord* record = FindKey(key);
    if (!record || !record->HasStack) return 0;
    auto& stack = record->Stack;
    // Counting also prunes: five handles of which two are dying leave a stack of three. This works
    // in a const method because the record is reached through a pointer.
    stack.erase(std::remove_if(stack.begin(), stack.end(), IsDying), stack.end());
    return static_cast<std::int64_t>(stack.size());
}

std::int64_t GameObjectsPool::CountObjectsAmountToPrewarm(const PoolWarmingParameters& parameters) const {
    std::int64_t total = 0;
    // A key with 2 idle instances and a capacity of 5 adds 3; one with 8 idle and a capacity of 3
    // adds 0, so a surplus never offsets another key's need.
    for (const KeyCapacityPair pair : parameters)
        total += std::max<std::int64_t>(0, std::int64_t{pair.Capacity} - ObjectsAmountInPull(pair.Key));
    return total;
}

Orvelt::Pooling::PoolInfo GameObjectsPool::PoolInfo() { return AssembleInfo(); }

Orvelt::Pooling::PoolInfo GameObjectsPool::AssembleInfo() const {
    Orvelt::Pooling::PoolInfo info;
    for (KeyRecord* record : _pooledGameObjects)
        info.AvailableObjectsStatistic.push_back({record->Key, static_cast<int>(ObjectsAmountInPull(record->Key))});
    for (const TrackedRecord& tracked : _trackedOrder) {
        auto& stats = info.TrackedObjectsStatistic;
        // Groups by key in order of first appearance: hand-outs of a, b, a give a with 2 and b
        // with 1.
        auto entry = std::find_if(stats.begin(), stats.end(),
                                  [&](const KeyCapacityPair& p) { return p.Key == tracked.Key->Key; });
        if (entry == stats.end()) {
            stats.push_back({tracked.Key->Key, 1});
        } else {
            ++entry->Capacity;
        }
    }
    return info;
}

Engine::Task<Orvelt::Pooling::PoolInfo> GameObjectsPool::PreWarmPool(PoolWarmingParameters parameters,
                                                                     ProgressReceiver progress) {
    if (_isPoolWarming) throw InvalidPoolAccess();
    WarmingScope warming(_isPoolWarming, _alive);
    const std::weak_ptr<const bool> alive = _alive;
    const std::int64_t total = CountObjectsAmountToPrewarm(parameters);
    // Four missing instances make each step 0.25. With none missing, the fallback avoids a
    // division by zero.
    const float step = total > 0 ? 1.0f / static_cast<float>(total) : 1.0f;
    float value = 0.0f;
    std::vector<std::string> warmed;

    for (const KeyCapacityPair pair : parameters) {
        KeyRecord& record = Intern(pair.Key);
        if (!record.HasStack && pair.Capacity >= 1) CreateStack(record, WarmedStackCapacity);
        if (pair.Capacity < 1) continue;

        ObjectHandle prototype;
        std::exception_ptr failure;
        // The failure is stored rather than handled in the catch, so that the pool's existence is
        // checked before the rollback touches it.
        try {
            prototype = co_await GetPrototype(pair.Key);
        } catch (...) {
            failure = std::current_exception();
        }
        ThrowIfDestroyed(alive, pair.Key);
        if (failure) {
            // Covers only the keys completed before this one; the failing key has made no clones
            // yet, as its prototype comes first.
            PoolWarmingParameters rollback;
            for (const std::string& key : warmed) rollback.Add(key, parameters.At(key));
            warming.End();
            ReleaseByParameters(rollback);
            throw PoolWarmingException(pair.Key, failure);
        }
        if (!record.HasPrototype) {
            record.HasPrototype = true;
            record.Prototype = prototype;
        }
        // The live count is taken anew on each pass, so instances already parked reduce the work
        // and one that dies during warming is replaced.
        while (ObjectsAmountInPull(pair.Key) < pair.Capacity) {
            ObjectHandle clone(_gameObjectFactory->Instantiate(prototype.Get(), Stash()));
            co_await Engine::NextFrame();
            // The pool may have been destroyed during that frame, so this comes before the clone
            // is parked.
            ThrowIfDestroyed(alive, pair.Key);
            value += step;
            if (progress) progress->Report(value);
            AddToPool(record, clone);
        }
        warmed.push_back(pair.Key);
    }
    // Ends on exactly 1 whatever rounding the summed steps gathered, and also when nothing had to
    // be made.
    if (progress) progress->Report(1.0f);
    Orvelt::Pooling::PoolInfo info = AssembleInfo();
    warming.End();
    co_return info;
}

void GameObjectsPool::ReleaseByParameters(const PoolWarmingParameters& parameters) {
    for (const KeyCapacityPair pair : parameters) {
        KeyRecord* record = FindKey(pair.Key);
        if (!record || !record->HasStack) throw PoolReleasingException(pair.Key, FreshEmptyException());
        auto& stack = record->Stack;
        // With 8 parked and a capacity of 3, keep is 5 and three are popped. With a capacity of
        // 10, keep is -2 and the loop stops at the empty stack.
        const std::int64_t keep = static_cast<std::int64_t>(stack.size()) - pair.Capacity;
        while (!stack.empty() && static_cast<std::int64_t>(stack.size()) > keep) {
            ObjectHandle idle = std::move(stack.back());
            stack.pop_back();
            if (Engine::GameObject* object = idle.TryGet()) _gameObjectFactory->Destroy(*object);
        }
        // Once nothing is parked, the prototype goes back to the provider as well, so the next Get
        // for this key asks for it again.
        if (stack.empty()) {
            RemoveStack(*record);
            record->HasPrototype = false;
            record->Prototype.Reset();
            _prototypeProvider->Release(pair.Key);
        }
    }
}

Engine::Task<Orvelt::Pooling::PoolInfo> GameObjectsPool::ReleasePool(PoolWarmingParameters parameters,
                                                                     ProgressReceiver progress) {
    if (_isPoolWarming) throw InvalidPoolAccess();
    ReleaseByParameters(parameters);
    if (progress) progress->Report(1.0f);
    co_return AssembleInfo();
}

Engine::Task<Orvelt::Pooling::PoolInfo> GameObjectsPool::ReleasePool(std::optional<std::vector<std::string>> keys,
                                                                     ProgressReceiver progress) {
    if (_isPoolWarming) throw InvalidPoolAccess();
    if (!keys) {
        keys.emplace();
        // The keys are copied first because RemoveStack below erases from the list being read.
        // Null means every key with a stack, while an empty list releases nothing.
        for (KeyRecord* record : _pooledGameObjects) keys->push_back(record->Key);
    }
    for (const std::string& key : *keys) {
        KeyRecord* record = FindKey(key);
        if (!record || !record->HasStack) throw PoolReleasingException(key, FreshEmptyException());
        for (auto it = record->Stack.rbegin(); it != record->Stack.rend(); ++it)
            if (Engine::GameObject* object = it->TryGet()) _gameObjectFactory->Destroy(*object);
        // The cached prototype stays, unlike in ReleaseByParameters, so a later Get can clone
        // without asking the provider.
        RemoveStack(*record);
    }
    if (progress) progress->Report(1.0f);
    co_return AssembleInfo();
}

}  // namespace Orvelt::Pooling
