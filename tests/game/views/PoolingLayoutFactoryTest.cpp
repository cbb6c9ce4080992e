/*
 * Exercises pooled layouts from storage to caller: LayoutStorage turns its list into a table of
 * prefabs, a provider answers keys from that table, a pool makes and keeps the instances, and the
 * factory hands out the Layout on an instance and takes it back. Results and failures arrive in
 * tasks, so tests look at the task's exception and at the cause inside it. Tracked and PoolInfo
 * show what is still handed out and what waits for reuse.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "framework/mvvm/MvvmExceptions.h"
#include "framework/pooling/PoolExceptions.h"
#include "tests/support/Failures.h"
#include "tests/support/ViewFixture.h"

namespace {

using namespace ViewTesting;

struct PoolingLayoutFactoryTest : ::testing::Test, ViewFixture {};

using Support::CauseOf;
using Support::MessageOf;

TEST_F(PoolingLayoutFactoryTest, ReleasedLayoutIsTheNextHandedOutWithoutANewClone) {
    auto first = layouts->Get("unit");
    ASSERT_TRUE(first.IsCompleted());
    ObjectRef<Layout> layout = first.Result();
    // A handed-out layout still hangs under the pool's stash; moving it elsewhere is up to the
    // caller.
    EXPECT_EQ(layout->GetTransform().Parent(), &stash.GetTransform());
    layouts->Release(layout);
    layouts->Release(layout);  // the second does nothing
    // One entry, not two: an object listed twice could be handed to two callers at once.
    EXPECT_EQ(layouts->PoolInfo().AvailableObjectsStatistic,
              (std::vector<Orvelt::Pooling::KeyCapacityPair>{{"unit", 1}}));
    EXPECT_EQ(layouts->Get("unit").Result(), layout);
    layouts->Release(ObjectRef<Layout>());  // nothing to give back
}

TEST_F(PoolingLayoutFactoryTest, TemplateWithoutLayoutIsAClearErrorAndItsInstanceGoesBack) {
    auto task = layouts->Get("bare");
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_EQ(MessageOf(task.Exception()), "Can't find Layout with type: Orvelt.MVVM.Layout and key: bare.");
    EXPECT_EQ(MessageOf(CauseOf(task.Exception())),
              "The root object 'bare' of the template for key 'bare' has no Layout component.");
    // The pool did supply an instance before the factory found no Layout on it. The factory has to
    // give it back itself, as the caller never receives anything to release.
    EXPECT_EQ(Tracked(), 0);
    EXPECT_EQ(layouts->PoolInfo().AvailableObjectsStatistic,
              (std::vector<Orvelt::Pooling::KeyCapacityPair>{{"bare", 1}}));
}

TEST_F(PoolingLayoutFactoryTest, LayoutOfAnotherKindFailsTheCastAndStaysHandedOut) {
    auto task = layouts->Get<LoggedLayout>("other");
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), Orvelt::MVVM::InvalidCastException);
    // Here the instance has a Layout, only of the wrong type, and it is not returned to the pool,
    // unlike the one without any.
    EXPECT_EQ(Tracked(), 1);
}

TEST_F(PoolingLayoutFactoryTest, LayoutFromAnotherFactoryIsLeftAlone) {
    auto& otherStash = Engine::CurrentScene().CreateObject("other stash");
    // A second pool with its own stash over the same provider: both factories can resolve "unit",
    // but only the first one handed out this layout.
    auto otherPool = std::make_shared<Orvelt::Pooling::GameObjectsPool>(
        provider, std::make_shared<Orvelt::Pooling::DefaultInstantiationProvider>(), otherStash.GetTransform());
    Pellmar::MVVM::PoolingLayoutFactory other(otherPool);
    ObjectRef<Layout> layout = layouts->Get("unit").Result();
    // Moved out of the stash first, so that a release which wrongly took the layout in would show
    // as a changed parent.
    layout->GetTransform().SetParent(&field.GetTransform());
    other.Release(layout);
    EXPECT_EQ(layout->GetTransform().Parent(), &field.GetTransform());
    EXPECT_EQ(Tracked(), 1);
}

// Scene loads destroy layouts that are then released: the pool must forget each of them.
TEST_F(PoolingLayoutFactoryTest, ADestroyedLayoutReleasedIsForgottenByThePool) {
    ObjectRef<Layout> layout = layouts->Get("unit").Result();
    Engine::Destroy(layout->GetGameObject());
    // Runs a frame so that the destruction is complete before the layout is released.
    runtime.Step(0.25f);
    ASSERT_FALSE(layout.Exists());
    layouts->Release(layout);
    EXPECT_EQ(Tracked(), 0);
    // A dead entry kept by the pool would be handed out again here.
    EXPECT_NE(layouts->Get("unit").Result(), layout);
}

TEST_F(PoolingLayoutFactoryTest, PoolFailuresPassThroughUnwrapped) {
    auto unknown = layouts->Get("nope");
    ASSERT_TRUE(unknown.IsFaulted());
    EXPECT_EQ(MessageOf(unknown.Exception()), "Can't resolve object of type: Engine.GameObject with key: nope.");
    // The provider's own failure is the cause, for the same key.
    EXPECT_EQ(MessageOf(CauseOf(unknown.Exception())),
              "Can't resolve object of type: Engine.GameObject with key: nope.");

    // Warming is not finished until a frame has run. A Get in between must fail with
    // InvalidPoolAccess, and after the step the pool holds the one "unit" asked for.
    auto warming = layouts->PreWarmPool({{"unit", 1}}, {});
    EXPECT_THROW(layouts->Get("unit").Result(), Orvelt::Pooling::InvalidPoolAccess);
    runtime.Step(0.25f);
    EXPECT_EQ(warming.Result().AvailableObjectsStatistic, (std::vector<Orvelt::Pooling::KeyCapacityPair>{{"unit", 1}}));
}

TEST(LayoutStorage, RepeatedKeyFailsAtItsSecondEntryKeepingTheOnesBefore) {
    Engine::Runtime runtime;
    Pellmar::MVVM::LayoutStorage storage;
    auto& a = Engine::CurrentScene().CreateObject("a");
    storage._prefabs = {{"x", ObjectRef<Engine::GameObject>(a)},
                        {"", {}},
                        {"X", ObjectRef<Engine::GameObject>(a)},
                        {"x", {}},
                        {"y", ObjectRef<Engine::GameObject>(a)}};
    // Entries go into the table one at a time and are not rolled back: the first three stay, the
    // second "x" throws, and "y" behind it is never reached.
    EXPECT_THROW(storage.Initialize(), std::invalid_argument);
    ASSERT_TRUE(storage.Prefabs);
    EXPECT_EQ(storage.Prefabs->size(), 3u);  // "x", "" and "X": keys are case-sensitive, "" is a key
    EXPECT_FALSE(storage.Prefabs->contains("y"));
}

TEST_F(PoolingLayoutFactoryTest, ProviderSharesItsStoragesTableAndAnswersEmptyEntries) {
    // Both entries below are put into the storage's table after the fixture has set up the
    // provider, so a provider working on its own copy would not find them.
    auto& extra = AddTemplate("late");
    extra.AddComponent<LoggedLayout>();
    (*storage.Prefabs)["late"] = ObjectRef<Engine::GameObject>(extra);
    (*storage.Prefabs)["empty"] = {};
    EXPECT_TRUE(layouts->Get("late").IsCompletedSuccessfully());

    // An empty entry is a success with an empty result for the provider. The pool is what turns it
    // into a failure, since it has nothing to clone.
    auto empty = provider->Get("empty");
    ASSERT_TRUE(empty.IsCompleted());
    EXPECT_TRUE(empty.Result().IsEmpty());
    auto viaPool = pool->Get("empty");
    EXPECT_EQ(MessageOf(CauseOf(viaPool.Exception())),
              "Prototype provider was called with key: empty and return null.");

    // Releasing a key does not remove its prefab, so "late" still resolves afterwards, while
    // "Late" is a different key and fails.
    provider->Release("late");
    EXPECT_TRUE(provider->Get("late").IsCompletedSuccessfully());
    EXPECT_TRUE(provider->Get("Late").Exception());
}

// With no table set, the failure still comes back in the task and is thrown only when the result
// is read.
TEST(GameObjectProvider, WithoutATableEveryKeyFails) {
    Pellmar::Pooling::GameObjectProvider provider;
    auto task = provider.Get("unit");
    ASSERT_TRUE(task.IsFaulted());
    EXPECT_THROW(task.Result(), Orvelt::Pooling::KeyNotResolvedException);
}

}  // namespace
