#include "game/views/PoolingLayoutFactory.h"

#include "framework/mvvm/MvvmExceptions.h"

namespace Pellmar::MVVM {

PoolingLayoutFactory::PoolingLayoutFactory(std::shared_ptr<Orvelt::Pooling::IPool<Engine::GameObject>> pool)
    : _pool(std::move(pool)) {
    if (!_pool) throw Engine::Exception("PoolingLayoutFactory needs a pool.");
}

Orvelt::Pooling::PoolInfo PoolingLayoutFactory::PoolInfo() { return _pool->PoolInfo(); }

Engine::Task<Orvelt::Pooling::PoolInfo> PoolingLayoutFactory::PreWarmPool(
    Orvelt::Pooling::PoolWarmingParameters keyCapacityPairs, Orvelt::Pooling::ProgressReceiver progress) {
    return _pool->PreWarmPool(std::move(keyCapacityPairs), std::move(progress));
}

Engine::Task<Orvelt::Pooling::PoolInfo> PoolingLayoutFactory::ReleasePool(
    Orvelt::Pooling::PoolWarmingParameters keyCapacityPairs, Orvelt::Pooling::ProgressReceiver progress) {
    return _pool->ReleasePool(std::move(keyCapacityPairs), std::move(progress));
}

Engine::Task<Orvelt::Pooling::PoolInfo> PoolingLayoutFactory::ReleasePool(std::optional<std::vector<std::string>> keys,
                                                                          Orvelt::Pooling::ProgressReceiver progress) {
    return _pool->ReleasePool(std::move(keys), std::move(progress));
}

Engine::Task<Engine::ObjectRef<Orvelt::MVVM::Layout>> PoolingLayoutFactory::Get(std::string key) {
    // Only what the flow holds is used once it resumes: the factory may be gone by then.
    const std::shared_ptr<Orvelt::Pooling::IPool<Engine::GameObject>> pool = _pool;
    const std::weak_ptr<HandedOut> handedOut = _handedOut;
    Engine::ObjectRef<Engine::GameObject> instance = co_await pool->Get(key);
    Engine::GameObject& object = instance.Get();
    if (auto* layout = object.GetComponent<Orvelt::MVVM::Layout>()) {
        Engine::ObjectRef<Orvelt::MVVM::Layout> handle(layout);
        if (const auto table = handedOut.lock()) (*table)[handle.Identity()] = instance;
        co_return handle;
    }
    // Nobody could ever give this instance back: take it back now, then say what is wrong.
    const std::string name = object.Name();
    pool->ReturnToPool(instance);
    throw Orvelt::MVVM::FacadeNotFoundException(
        Orvelt::MVVM::FullTypeName(typeid(Orvelt::MVVM::Layout)), key,
        std::make_exception_ptr(Engine::Exception("The root object '" + name + "' of the template for key '" + key +
                                                  "' has no Layout component.")));
}

void PoolingLayoutFactory::Release(Engine::ObjectRef<Orvelt::MVVM::Layout> viewFacade) {
    // A destroyed layout no longer names its object: the handle kept at Get lets the pool
    // forget it, so its records do not grow across scene loads.
    if (const auto found = _handedOut->find(viewFacade.Identity()); found != _handedOut->end()) {
        const Engine::ObjectRef<Engine::GameObject> instance = found->second;
        _handedOut->erase(found);
        _pool->ReturnToPool(instance);
        return;
    }
    Orvelt::MVVM::Layout* layout = viewFacade.TryGet();
    if (layout == nullptr) return;
    _pool->ReturnToPool(Engine::ObjectRef<Engine::GameObject>(layout->GetGameObject()));
}

}  // namespace Pellmar::MVVM
