/*
 * Exercises a pool that hands out game objects by key: it asks a provider for a prototype, clones
 * it when no idle instance is left, and parks returned instances under an inactive stash object.
 * Counts of clones and provider calls, together with the pool's own statistics, show whether an
 * instance was reused, cloned or forgotten. Objects are destroyed at the end of a frame, so tests
 * step the runtime when one has to be really gone. The last cases hold flows in mid-wait while a
 * warming starts or the pool itself is destroyed.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/tasks/CompletionSource.h"

#include "tests/framework/pooling/PoolFixture.h"

namespace {

using namespace PoolTesting;
using Orvelt::Pooling::InvalidPoolAccess;
using Orvelt::Pooling::KeyCapacityPair;
using Orvelt::Pooling::KeyNotResolvedException;

struct GameObjectsPoolTest : ::testing::Test, PoolFixture {};

// The texts are compared character by character, so any change of wording in the exceptions has to
// be made here too.
TEST(PoolExceptions, MessagesAreWordForWord) {
    const auto cause = Orvelt::Pooling::FreshEmptyException();
    EXPECT_STREQ(KeyNotResolvedException("Engine.GameObject", "k", cause).what(),
                 "Can't resolve object of type: Engine.GameObject with key: k.");
    EXPECT_STREQ(InvalidPoolAccess().what(), "Pool is warming. Pool acces is forbiden.");
    EXPECT_STREQ(Orvelt::Pooling::PoolWarmingException("k", cause).what(), "Exception while worming key: k.");
    EXPECT_STREQ(Orvelt::Pooling::PoolReleasingException("k", cause).what(), "Key: k, was not presented in pool.");
    // This exception takes no cause from its caller but still carries an inner one.
    EXPECT_TRUE(InvalidPoolAccess().InnerException());
}

TEST_F(GameObjectsPoolTest, ReusesTheInstanceParkedLastFirstAndClonesOnlyWhenNoneIsIdle) {
    Handle first = Take("a");
    Handle second = Take("a");
    pool.ReturnToPool(first);
    pool.ReturnToPool(second);
    // Parking works like a stack: first goes in, then second, so second comes out before first.
    // The next Get finds nothing idle and clones, which brings the count to 3.
    EXPECT_EQ(Take("a"), second);
    EXPECT_EQ(Take("a"), first);
    Handle third = Take("a");
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(factory->Made, 3);
    EXPECT_EQ(provider->Asked, (std::vector<std::string>{"a"}));  // the prototype is cached
}

TEST_F(GameObjectsPoolTest, HandedOutInstancesStayHiddenUnderTheStash) {
    // Clones copy the prototype's own active flag, so an inactive prototype gives inactive
    // instances.
    provider->Table["a"]->SetActive(false);
    Handle instance = Take("a");
    EXPECT_EQ(instance->GetTransform().Parent(), &stashObject.GetTransform());
    EXPECT_FALSE(instance->ActiveInHierarchy());
    EXPECT_FALSE(stashObject.ActiveSelf());
    // Away from the stash no inactive parent hides the instance any more, so its own flag alone
    // decides.
    instance->GetTransform().SetParent(nullptr);
    EXPECT_FALSE(instance->ActiveInHierarchy());  // its own flag was never touched
}

TEST_F(GameObjectsPoolTest, ReturnsOfForeignOrAlreadyReturnedObjectsAreIgnored) {
    Handle instance = Take("a");
    pool.ReturnToPool(instance);
    // A second idle entry for the same instance would let two later Gets receive one object, so
    // the repeated return must leave the count at 1.
    pool.ReturnToPool(instance);
    EXPECT_EQ(Idle("a"), 1);

    auto& foreign = Engine::CurrentScene().CreateObject("foreign");
    // Three things the pool did not hand out: a stranger, a prototype and an empty handle. Each
    // return must leave the objects where they are and create no entry for a key.
    pool.ReturnToPool(Handle(foreign));
    pool.ReturnToPool(provider->Table["b"]);
    pool.ReturnToPool(Handle());
    EXPECT_EQ(foreign.GetTransform().Parent(), nullptr);
    EXPECT_EQ(provider->Table["b"]->GetTransform().Parent(), &templates.GetTransform());
    // Idle gives -1 for a key without an entry, as opposed to 0 for a key whose entry has nothing
    // idle.
    EXPECT_EQ(Idle("b"), -1);
}

TEST_F(GameObjectsPoolTest, UnknownKeyFailsWithTheProvidersFailureAsCauseAndLeavesNoTrace) {
    // Get does not throw at the call. Its task holds an exception naming the key, with the
    // provider's own failure inside as the cause.
    auto task = pool.Get("nope");
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_TRUE(Holds<KeyNotResolvedException>(task.Exception()));
    EXPECT_EQ(MessageOf(task.Exception()), "Can't resolve object of type: Engine.GameObject with key: nope.");
    EXPECT_EQ(MessageOf(CauseOf(task.Exception())), "no template for nope");
    const auto info = pool.PoolInfo();
    EXPECT_TRUE(info.AvailableObjectsStatistic.empty());
    EXPECT_TRUE(info.TrackedObjectsStatistic.empty());
    EXPECT_TRUE(pool.Get("nope").Exception());
    EXPECT_EQ(provider->Asked, (std::vector<std::string>{"nope", "nope"}));  // nothing was cached
}

TEST_F(GameObjectsPoolTest, MissingOrDestroyedPrototypeIsReportedAsNull) {
    provider->Table["none"] = Handle();
    // The table keeps its handle to the destroyed object, so the provider answers with a dead
    // handle for one key and an empty one for the other. Both must lead to the same message.
    auto gone = AddTemplate("gone");
    Engine::Destroy(*gone);
    runtime.Step(0.25f);
    for (const std::string key : {"none", "gone"}) {
        auto task = pool.Get(key);
        ASSERT_TRUE(task.IsFaulted()) << key;
        EXPECT_EQ(MessageOf(CauseOf(task.Exception())),
                  "Prototype provider was called with key: " + key + " and return null.");
    }
}

TEST_F(GameObjectsPoolTest, CachedPrototypeOutlivesTheProvidersTable) {
    // The second Take reuses the instance just returned, so nothing is idle and one clone has been
    // made. The Get below has to clone again, with only the cached prototype to work from.
    pool.ReturnToPool(Take("a"));
    (void)Take("a");
    provider->Table.clear();
    EXPECT_TRUE(pool.Get("a").IsCompleted());
    EXPECT_EQ(factory->Made, 2);
}

TEST_F(GameObjectsPoolTest, DestroyedCachedPrototypeOrStashFailsClearly) {
    // Leaves nothing idle under this key, so the next Get must clone the prototype and run into
    // its destruction.
    pool.ReturnToPool(Take("a"));
    (void)Take("a");
    Engine::Destroy(*provider->Table["a"]);
    runtime.Step(0.25f);
    auto fromDeadPrototype = pool.Get("a");
    ASSERT_TRUE(fromDeadPrototype.IsFaulted());
    EXPECT_TRUE(Holds<KeyNotResolvedException>(fromDeadPrototype.Exception()));
    EXPECT_NE(MessageOf(CauseOf(fromDeadPrototype.Exception())).find("has been destroyed"), std::string::npos);

    Handle out = Take("b");
    out->GetTransform().SetParent(nullptr);  // in use elsewhere, so it outlives the stash
    Engine::Destroy(stashObject);
    runtime.Step(0.25f);
    // Parking needs the stash as a parent. This call returns no task, so its failure reaches the
    // caller directly.
    EXPECT_THROW(pool.ReturnToPool(out), Engine::Exception);
}

TEST_F(GameObjectsPoolTest, InstanceDestroyedWhileParkedIsNeverHandedOutAgain) {
    Handle older = Take("a");
    Handle newer = Take("a");
    pool.ReturnToPool(older);
    pool.ReturnToPool(newer);
    // This is the instance that would be handed out next. It must be passed over in favour of the
    // older one, and the Get after that makes the third clone.
    Engine::Destroy(*newer);
    runtime.Step(0.25f);
    EXPECT_EQ(Idle("a"), 1);
    EXPECT_EQ(Take("a"), older);
    Handle fresh = Take("a");
    EXPECT_TRUE(fresh.Exists());
    EXPECT_EQ(factory->Made, 3);
}

TEST_F(GameObjectsPoolTest, DestroyedInstanceGivenBackIsForgotten) {
    Handle instance = Take("a");
    Engine::Destroy(*instance);
    runtime.Step(0.25f);
    // The return drops the instance from the handed-out count and parks nothing, so the key has no
    // idle entry afterwards.
    pool.ReturnToPool(instance);
    EXPECT_TRUE(pool.PoolInfo().TrackedObjectsStatistic.empty());
    EXPECT_EQ(Idle("a"), -1);
}

// Destroy takes effect at the end of the frame: an instance queued for it is already gone.
TEST_F(GameObjectsPoolTest, InstanceQueuedForDestructionIsNeverHandedOut) {
    Handle given = Take("a");
    Engine::Destroy(*given);
    // No frame has passed, so the object is still there, but parking it would hand out something
    // that vanishes when the frame ends.
    pool.ReturnToPool(given);
    EXPECT_NE(Take("a"), given);
    // The queued instance was dropped on its return, so only its replacement is counted.
    EXPECT_TRUE(pool.PoolInfo().TrackedObjectsStatistic == (std::vector<KeyCapacityPair>{{"a", 1}}));

    Handle parked = Take("b");
    pool.ReturnToPool(parked);
    Engine::Destroy(*parked);
    EXPECT_EQ(Idle("b"), 0);
    EXPECT_NE(Take("b"), parked);
}

TEST_F(GameObjectsPoolTest, StatisticsCountIdleAndHandedOutInstancesPerKey) {
    Handle b1 = Take("b");
    (void)Take("a");
    (void)Take("b");
    // This takes a second instance of "a", because the first is still out, and parks it: one idle,
    // one handed out. For "b", the next two Gets reuse b1 and then clone, which makes three out
    // and none idle.
    pool.ReturnToPool(Take("a"));
    pool.ReturnToPool(b1);
    (void)Take("b");
    (void)Take("b");
    const auto info = pool.PoolInfo();
    // Entries are ordered by key and not by first use, since "b" was asked for first.
    EXPECT_EQ(info.AvailableObjectsStatistic, (std::vector<KeyCapacityPair>{{"a", 1}, {"b", 0}}));
    EXPECT_EQ(info.TrackedObjectsStatistic, (std::vector<KeyCapacityPair>{{"a", 1}, {"b", 3}}));
}

// A provider that answers only when told to.
class SlowProvider : public Orvelt::Pooling::IPrototypeProvider<Engine::GameObject> {
public:
    // Every call waits on this one source, so a single answer releases all waiting Gets together.
    Engine::CompletionSource<Handle> Answer;
    int Asked = 0;
    Engine::Task<Handle> Get(std::string) override {
        ++Asked;
        co_return co_await Answer.Task();
    }
    void Release(std::string) override {}
};

TEST(GameObjectsPool, GetsWaitingOnASlowProviderFinishEvenIfAWarmingStartsMeanwhile) {
    PoolFixture base;
    auto slow = std::make_shared<SlowProvider>();
    auto& stash = Engine::CurrentScene().CreateObject("slow stash");
    Orvelt::Pooling::GameObjectsPool pool(slow, std::make_shared<Orvelt::Pooling::DefaultInstantiationProvider>(),
                                          stash.GetTransform());
    auto first = pool.Get("a");
    auto second = pool.Get("a");
    EXPECT_FALSE(first.IsCompleted());
    EXPECT_EQ(slow->Asked, 2);  // nothing is cached until an answer comes
    // Access is refused while the pool is warming, but the two Gets began earlier and must still
    // be allowed to finish.
    auto warming = pool.PreWarmPool({{"a", 1}}, {});
    slow->Answer.SetResult(base.provider->Table["a"]);
    base.runtime.Step(0.25f);
    ASSERT_TRUE(first.IsCompleted());
    ASSERT_TRUE(second.IsCompleted());
    // Both Gets were given the same prototype, and each must make its own clone.
    EXPECT_NE(first.Result(), second.Result());
    base.runtime.Step(0.25f);
    EXPECT_TRUE(warming.IsCompleted());
    // The instance made by the warming is idle, so only the two handed out are counted.
    EXPECT_EQ(pool.PoolInfo().TrackedObjectsStatistic, (std::vector<KeyCapacityPair>{{"a", 2}}));
}

// The pool may go while a flow waits on its provider: the flow fails and touches nothing.
TEST(GameObjectsPool, DestroyedWhileAGetOrAWarmingWaitsFailsThoseFlows) {
    PoolFixture base;
    auto slow = std::make_shared<SlowProvider>();
    auto& stash = Engine::CurrentScene().CreateObject("slow stash");
    // Held by pointer so that the test can destroy the pool while its flows are still waiting.
    auto pool = std::make_unique<Orvelt::Pooling::GameObjectsPool>(
        slow, std::make_shared<Orvelt::Pooling::DefaultInstantiationProvider>(), stash.GetTransform());
    auto waiting = pool->Get("a");
    pool.reset();
    // The answer arrives after the pool has gone, so the resumed Get must notice this before it
    // uses anything the pool owned.
    slow->Answer.SetResult(base.provider->Table["a"]);
    base.runtime.Step(0.25f);
    ASSERT_TRUE(waiting.IsFaulted());
    EXPECT_EQ(MessageOf(CauseOf(waiting.Exception())),
              "The pool was destroyed while an instance of key: a was on its way.");

    auto warmed = std::make_unique<Orvelt::Pooling::GameObjectsPool>(
        base.provider, std::make_shared<Orvelt::Pooling::DefaultInstantiationProvider>(), stash.GetTransform());
    auto warming = warmed->PreWarmPool({{"a", 3}}, {});
    // Confirms that the warming is still under way; otherwise destroying the pool would interrupt
    // nothing.
    EXPECT_FALSE(warming.IsCompleted());
    warmed.reset();
    base.runtime.Step(0.25f);
    ASSERT_TRUE(warming.IsFaulted());
    // A warming fails with this message directly, whereas the Get above carried it as the cause of
    // another exception.
    EXPECT_EQ(MessageOf(warming.Exception()), "The pool was destroyed while an instance of key: a was on its way.");
}

}  // namespace
