/*
 * Checks how Engine::DiContainer binds interfaces, builds shared singles at their first resolve
 * and drops them again. The test services log their names in World::Created when built and count
 * themselves in World::Lifetimes, so a test can read the order of creation and destruction and how
 * many are alive. They reach that World through the global `world`, which the fixture sets before
 * a test's body and clears after it. Ping with Pong, Flaky and NeedsLoader exist to fail: by a
 * cycle, a throwing constructor and a dependency left unbound.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "engine/di/DiContainer.h"
#include "support/Counted.h"
#include "support/Failures.h"

namespace DiTest {

// Services log their construction here and count their lifetimes in `Lifetimes`.
struct World {
    std::vector<std::string> Created;
    Support::Tally Lifetimes;
};
World* world = nullptr;

// The constructor dereferences `world`, so a service can be built only between the fixture's SetUp
// and TearDown. The name given here is the one the tests expect in both Created and
// DestructionOrder.
struct Service {
    explicit Service(const std::string& name) : Life(world->Lifetimes, name) { world->Created.push_back(name); }
    virtual ~Service() = default;
    Support::Counted Life;
};

struct ILocator {
    virtual ~ILocator() = default;
};
struct Locator : ILocator, Service {
    Locator() : Service("Locator") {}
};

struct ILoader {
    virtual ~ILoader() = default;
};
struct Loader : ILoader, Service {
    explicit Loader(std::shared_ptr<ILocator> locator) : Service("Loader"), Locator(std::move(locator)) {}
    // A shared hold: a loader kept by a caller keeps its locator alive even after the container is
    // gone.
    std::shared_ptr<ILocator> Locator;
};

// The virtual destructor makes the interface polymorphic, which the dynamic_cast from it to
// Initializer needs.
struct IInitializer {
    virtual ~IInitializer() = default;
};
// Takes references: the container keeps both alive for as long as it lives.
struct Initializer : IInitializer, Service {
    Initializer(ILocator& locator, ILoader& loader) : Service("Initializer"), Locator(&locator), Loader(&loader) {}
    ILocator* Locator;
    ILoader* Loader;
};

struct Provider : Service {
    explicit Provider(const std::string& name) : Service(name) {}
};

struct IPing {
    virtual ~IPing() = default;
};
struct IPong {
    virtual ~IPong() = default;
};
// Ping needs an IPong and Pong needs an IPing, so with both bound neither can be built first.
struct Ping : IPing {
    explicit Ping(std::shared_ptr<IPong>) {}
};
struct Pong : IPong {
    explicit Pong(std::shared_ptr<IPing>) {}
};

struct IFlaky {
    virtual ~IFlaky() = default;
};
// How many more Flaky constructions fail. Each failing one lowers it before throwing, so 1 means
// one failure and then success. Being global, it keeps its value from one test to the next.
int flakyFailures = 0;
struct Flaky : IFlaky {
    Flaky() {
        if (flakyFailures > 0) {
            --flakyFailures;
            throw std::runtime_error("not ready");
        }
    }
};

struct IMissingDependency {
    virtual ~IMissingDependency() = default;
};
struct NeedsLoader : IMissingDependency {
    explicit NeedsLoader(std::shared_ptr<ILoader>) {}
};

class DiContainerTest : public ::testing::Test {
protected:
    void SetUp() override { world = &_world; }
    void TearDown() override { world = nullptr; }

    World _world;
};

TEST_F(DiContainerTest, SinglesAreCreatedAtFirstResolveWithDependenciesInListedOrder) {
    Engine::DiContainer container;
    // Bound in the reverse of the order needed: dependencies are looked up when resolving, so a
    // binding may name an interface that is not bound yet.
    container.BindSingle<IInitializer, Initializer, ILocator, ILoader>();
    container.BindSingle<ILoader, Loader, ILocator>();
    container.BindSingle<ILocator, Locator>();
    EXPECT_TRUE(_world.Created.empty()) << "binding creates nothing";

    const std::shared_ptr<IInitializer> initializer = container.Resolve<IInitializer>();
    // Initializer lists ILocator before ILoader, so the locator is made first and the loader then
    // shares it. A name is logged inside the constructor, which can run only once its arguments
    // exist, so Initializer comes last.
    EXPECT_EQ(_world.Created, (std::vector<std::string>{"Locator", "Loader", "Initializer"}));

    const auto& made = dynamic_cast<const Initializer&>(*initializer);
    EXPECT_EQ(made.Locator, container.Resolve<ILocator>().get());
    EXPECT_EQ(made.Loader, container.Resolve<ILoader>().get());
    EXPECT_EQ(dynamic_cast<Loader&>(*container.Resolve<ILoader>()).Locator, container.Resolve<ILocator>());
    EXPECT_EQ(container.Resolve<IInitializer>(), initializer);
    EXPECT_EQ(_world.Created.size(), 3u) << "each single is made once";
}

TEST_F(DiContainerTest, ResetDropsInstancesNewestFirst) {
    std::shared_ptr<ILoader> keptByCaller;
    {
        Engine::DiContainer container;
        // This provider exists before anything is resolved, so the order of creation is ui-pool,
        // Locator, Loader, Initializer, and Reset must drop them in reverse. The test keeps no
        // share of its own; one kept here would delay that object's destruction and change the
        // recorded order.
        container.BindInstance<Provider>("ui-pool", std::make_shared<Provider>("ui-pool"));
        container.BindSingle<IInitializer, Initializer, ILocator, ILoader>();
        container.BindSingle<ILoader, Loader, ILocator>();
        container.BindSingle<ILocator, Locator>();
        (void)container.Resolve<IInitializer>();

        container.Reset();
        EXPECT_EQ(_world.Lifetimes.DestructionOrder,
                  (std::vector<std::string>{"Initializer", "Loader", "Locator", "ui-pool"}));
        EXPECT_FALSE(container.HasBinding<ILocator>());
        EXPECT_THROW((void)container.Resolve<ILocator>(), Engine::Exception);

        // Destroying the container resets it too; a caller's share outlives it.
        _world.Lifetimes.DestructionOrder.clear();
        // Binding the same interfaces again works only because Reset removed the bindings too;
        // otherwise these calls would throw "already bound".
        container.BindSingle<ILocator, Locator>();
        container.BindSingle<ILoader, Loader, ILocator>();
        keptByCaller = container.Resolve<ILoader>();
    }
    EXPECT_TRUE(_world.Lifetimes.DestructionOrder.empty());
    EXPECT_EQ(_world.Lifetimes.Alive(), 2) << "the loader, and the locator it shares";
    // This is the last share of the loader, and the loader holds the last share of the locator, so
    // both go here.
    keptByCaller.reset();
    EXPECT_EQ(_world.Lifetimes.Alive(), 0);
}

TEST_F(DiContainerTest, InstancesAndIdsResolveToTheBoundObjects) {
    Engine::DiContainer container;
    auto ui = std::make_shared<Provider>("ui");
    auto gameplay = std::make_shared<Provider>("gameplay");
    auto locator = std::make_shared<Locator>();
    container.BindInstance<Provider>("ui-pool", ui);
    container.BindInstance<Provider>("gameplay-pool", gameplay);
    container.BindInstance<ILocator>(locator);

    EXPECT_EQ(container.Resolve<Provider>("ui-pool"), ui);
    EXPECT_EQ(container.Resolve<Provider>("gameplay-pool"), gameplay);
    // Locator has two bases, so the addresses are compared as ILocator pointers, the type that
    // Resolve hands out.
    EXPECT_EQ(container.Resolve<ILocator>().get(), static_cast<ILocator*>(locator.get()));
    EXPECT_TRUE(container.HasBinding<Provider>("ui-pool"));
    // The id is part of the key: a provider bound under "ui-pool" does not answer a query without
    // an id.
    EXPECT_FALSE(container.HasBinding<Provider>());
}

TEST_F(DiContainerTest, FailuresNameTheTypeAndId) {
    Engine::DiContainer container;
    container.BindInstance<DiTest::Provider>("ui-pool", std::make_shared<Provider>("ui"));
    container.BindSingle<IPing, Ping, IPong>();
    container.BindSingle<IPong, Pong, IPing>();
    container.BindSingle<IMissingDependency, NeedsLoader, ILoader>();

    struct Case {
        const char* Name;
        std::function<void(Engine::DiContainer&)> Act;
        std::string Message;
    };
    // The cases share one container and run in this order, so a failed call must leave the
    // bindings usable for the next. The lambdas take `auto&`, which makes the container's type
    // dependent, hence `c.template` before calls with explicit type arguments. The cycle message
    // lists the chain until the first type comes round again.
    const Case cases[] = {
        {"unbound type", [](auto& c) { (void)c.template Resolve<ILocator>(); }, "No binding for DiTest::ILocator."},
        {"bound only under an id", [](auto& c) { (void)c.template Resolve<Provider>(); },
         "No binding for DiTest::Provider."},
        {"unknown id", [](auto& c) { (void)c.template Resolve<Provider>("gameplay-pool"); },
         "No binding for DiTest::Provider with id \"gameplay-pool\"."},
        {"missing dependency", [](auto& c) { (void)c.template Resolve<IMissingDependency>(); },
         "No binding for DiTest::ILoader. Needed while resolving DiTest::IMissingDependency."},
        {"cycle", [](auto& c) { (void)c.template Resolve<IPing>(); },
         "Dependency cycle while resolving DiTest::IPing -> DiTest::IPong -> DiTest::IPing."},
        {"second binding", [](auto& c) { c.template BindSingle<IPing, Ping, IPong>(); },
         "DiTest::IPing is already bound."},
        {"second binding under an id",
         [](auto& c) { c.template BindInstance<Provider>("ui-pool", std::make_shared<Provider>("again")); },
         "DiTest::Provider with id \"ui-pool\" is already bound."},
        {"empty instance", [](auto& c) { c.template BindInstance<ILocator>(nullptr); },
         "Can't bind an empty instance of DiTest::ILocator."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Support::MessageOf<Engine::Exception>([&] { c.Act(container); }), c.Message);
    }
    // After those failures the container still works.
    EXPECT_NE(container.Resolve<Provider>("ui-pool"), nullptr);
}

TEST_F(DiContainerTest, ConstructorFailurePropagatesAndTheNextResolveRetries) {
    Engine::DiContainer container;
    container.BindSingle<IFlaky, Flaky>();
    // The first construction throws and lowers the count to 0, so the second succeeds. A failed
    // attempt must leave neither an empty instance nor a mark that IFlaky is still being resolved,
    // or the retry would return null or report a cycle.
    flakyFailures = 1;
    EXPECT_THROW((void)container.Resolve<IFlaky>(), std::runtime_error);
    const auto made = container.Resolve<IFlaky>();
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(container.Resolve<IFlaky>(), made);
}

TEST_F(DiContainerTest, ProjectContainerIsSharedAndResettable) {
    // The project container outlives a single test, so what earlier code bound is cleared first; a
    // leftover ILocator binding would make BindSingle throw.
    Engine::DiContainer::ResetProject();
    EXPECT_EQ(&Engine::DiContainer::Project(), &Engine::DiContainer::Project());
    Engine::DiContainer::Project().BindSingle<ILocator, Locator>();
    (void)Engine::DiContainer::Project().Resolve<ILocator>();
    EXPECT_EQ(_world.Lifetimes.Alive(), 1);
    // Has to happen before the test ends: the locator's end is counted in _world.Lifetimes, and
    // _world goes away with the fixture.
    Engine::DiContainer::ResetProject();
    EXPECT_EQ(_world.Lifetimes.Alive(), 0);
    EXPECT_FALSE(Engine::DiContainer::Project().HasBinding<ILocator>());
}

}  // namespace DiTest
