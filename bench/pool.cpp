// A warm get-and-return round trip through the keyed pool with 1, 100 and 10,000 idle instances
// of the key parked under the stash: the time should not grow with the idle count, and the pool
// itself should allocate nothing (the one allocation left per Get is the task's coroutine frame).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/core/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "framework/pooling/DefaultInstantiationProvider.h"
#include "framework/pooling/GameObjectsPool.h"
#include "game/views/GameObjectProvider.h"

namespace {

using Handle = Engine::ObjectRef<Engine::GameObject>;

void BM_WarmRoundTrip(benchmark::State& state) {
    const auto idle = static_cast<int>(state.range(0));
    Engine::Runtime runtime;
    auto& scene = runtime.Service<Engine::Scene>();
    auto& prototype = scene.CreateObject("unit template");
    auto& stash = scene.CreateObject("stash");
    auto table = std::make_shared<Pellmar::Pooling::PrototypeTable>();
    (*table)["unit"] = Handle(prototype);
    auto provider = std::make_shared<Pellmar::Pooling::GameObjectProvider>();
    provider->SetPrototypes(table);
    Orvelt::Pooling::GameObjectsPool pool(provider, std::make_shared<Orvelt::Pooling::DefaultInstantiationProvider>(),
                                          stash.GetTransform());
    std::vector<Handle> made;
    for (int i = 0; i < idle; ++i) made.push_back(pool.Get("unit").Result());
    for (const auto& instance : made) pool.ReturnToPool(instance);
    // Warm: one trip so the key's tracking node exists and can be reused.
    pool.ReturnToPool(pool.Get("unit").Result());

    const std::string key = "unit";
    const std::size_t before = Bench::AllocationCount();
    for (auto _ : state) {
        auto task = pool.Get(key);
        Handle instance = std::move(task.Result());
        pool.ReturnToPool(std::move(instance));
    }
    const std::size_t allocations = Bench::AllocationCount() - before;
    state.counters["allocs_per_trip"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    if (pool.PoolInfo().AvailableObjectsStatistic.at(0).Capacity != idle) state.SkipWithError("idle count changed");
}

}  // namespace

BENCHMARK(BM_WarmRoundTrip)->Arg(1)->Arg(100)->Arg(10000);
BENCHMARK_MAIN();
