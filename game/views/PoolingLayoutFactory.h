#pragma once

#include <memory>
#include <unordered_map>

#include "engine/core/RecyclingAllocator.h"

#include "framework/mvvm/ILayoutFactory.h"
#include "framework/pooling/PoolContracts.h"

namespace Pellmar::MVVM {

// The layout factory over one keyed pool: turns the pool's instances into their root Layout and
// gives them back; forwards the pool's warming operations. Pool failures pass through unchanged.
class PoolingLayoutFactory : public Orvelt::Pooling::IPoolWarmer, public Orvelt::MVVM::ILayoutFactory {
public:
    explicit PoolingLayoutFactory(std::shared_ptr<Orvelt::Pooling::IPool<Engine::GameObject>> pool);

    Orvelt::Pooling::PoolInfo PoolInfo() override;
    Engine::Task<Orvelt::Pooling::PoolInfo> PreWarmPool(Orvelt::Pooling::PoolWarmingParameters keyCapacityPairs,
                                                        Orvelt::Pooling::ProgressReceiver progress) override;
    Engine::Task<Orvelt::Pooling::PoolInfo> ReleasePool(Orvelt::Pooling::PoolWarmingParameters keyCapacityPairs,
                                                        Orvelt::Pooling::ProgressReceiver progress) override;
    Engine::Task<Orvelt::Pooling::PoolInfo> ReleasePool(std::optional<std::vector<std::string>> keys,
                                                        Orvelt::Pooling::ProgressReceiver progress) override;

    using Orvelt::MVVM::ILayoutFactory::Get;
    // The Layout on the root object of an instance for `key`. An instance whose root has none goes
    // back to the pool and the task fails with Orvelt::MVVM::FacadeNotFoundException.
    Engine::Task<Engine::ObjectRef<Orvelt::MVVM::Layout>> Get(std::string key) override;
    // Gives the layout's object back to the pool (which forgets it when it was destroyed);
    // empty and foreign layouts are ignored.
    void Release(Engine::ObjectRef<Orvelt::MVVM::Layout> viewFacade) override;

private:
    const std::shared_ptr<Orvelt::Pooling::IPool<Engine::GameObject>> _pool;
    // The instance behind each layout handed out and not yet released, by the layout's identity.
    // Every unit shown adds one and takes it out again: the entries are recycled.
    using HandedOut = std::unordered_map<
        const void*, Engine::ObjectRef<Engine::GameObject>, std::hash<const void*>, std::equal_to<const void*>,
        Engine::RecyclingAllocator<std::pair<const void* const, Engine::ObjectRef<Engine::GameObject>>>>;
    const std::shared_ptr<HandedOut> _handedOut = std::make_shared<HandedOut>();
};

}  // namespace Pellmar::MVVM
