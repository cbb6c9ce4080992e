/*
 * Drives the pool's warming and releasing through a fake prototype provider and a counting
 * factory, and checks what is cloned, destroyed, reported and thrown. Warming that has to clone is
 * carried forward frame by frame, while warming with nothing to clone and the releases are
 * expected to finish within the call itself. Progress values collect in one list per test, and the
 * provider's logs tell a prototype taken from the pool's cache from one fetched again. Some tests
 * clear those logs or reports midway, so that later assertions see later calls only.
 */
#include <gtest/gtest.h>

#include <climits>

#include "tests/framework/pooling/PoolFixture.h"

namespace {

using namespace PoolTesting;
using Orvelt::Pooling::InvalidPoolAccess;
using Orvelt::Pooling::KeyCapacityPair;
using Orvelt::Pooling::PoolReleasingException;
using Orvelt::Pooling::PoolWarmingException;
using Orvelt::Pooling::PoolWarmingParameters;

struct PoolWarmingTest : ::testing::Test, PoolFixture {
    std::vector<float> reports;
    // The receiver captures the fixture, so it must not be called after the test has ended.
    Orvelt::Pooling::ProgressReceiver Record() {
        return std::make_shared<Engine::Progress<float>>([this](float value) { reports.push_back(value); });
    }
    // Lets a running warming get to its next clone; no assertion here depends on the length of the
    // step.
    void Frame() { runtime.Step(0.25f); }
    // Parks `count` idle instances of `key`, in the order they were made.
    std::vector<Handle> Park(const std::string& key, int count) {
        std::vector<Handle> made;
        // All are taken before the first is returned. Returning inside this loop would let the
        // next Take hand out the same instance again, leaving one idle instead of `count`.
        // Instances already idle are used up first, so parking 1 when 1 is idle makes nothing new.
        for (int i = 0; i < count; ++i) made.push_back(Take(key));
        for (const auto& instance : made) pool.ReturnToPool(instance);
        return made;
    }
};

TEST_F(PoolWarmingTest, ClonesOnePerFrameAndReportsEachThenExactlyOne) {
    auto warming = pool.PreWarmPool({{"a", 3}}, Record());
    // The first clone is made inside PreWarmPool, so Made is 1 before any frame has passed. The
    // frame after the third clone is the one that completes the task.
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_FALSE(warming.IsCompleted());
        EXPECT_EQ(factory->Made, frame);
        Frame();
    }
    ASSERT_TRUE(warming.IsCompleted());
    // The vectors are compared for exact float equality, so the expected values are built by
    // repeated addition, as a running total would be. The sum of three steps and the closing 1.0f
    // are two separate reports, four in all.
    const float step = 1.0f / 3.0f;
    EXPECT_EQ(reports, (std::vector<float>{step, step + step, step + step + step, 1.0f}));
    EXPECT_EQ(warming.Result().AvailableObjectsStatistic, (std::vector<KeyCapacityPair>{{"a", 3}}));
}

TEST_F(PoolWarmingTest, FullKeysAndNonPositiveCapacitiesMakeNothing) {
    Park("a", 5);
    provider->Asked.clear();
    // Five idle already exceed the 3 asked for. "c" and "d" have no template, so a fetch would
    // throw; completing without a fault shows they are skipped. Keys with a capacity of zero or
    // less get no stack either, which is why the result lists "a" alone.
    auto warming = pool.PreWarmPool({{"a", 3}, {"b", 0}, {"c", -1}, {"d", INT_MIN}}, Record());
    ASSERT_TRUE(warming.IsCompleted());
    EXPECT_EQ(reports, (std::vector<float>{1.0f}));
    EXPECT_EQ(factory->Made, 5);
    EXPECT_TRUE(provider->Asked.empty());  // "a" comes from the cache; the others are never fetched
    EXPECT_EQ(warming.Result().AvailableObjectsStatistic, (std::vector<KeyCapacityPair>{{"a", 5}}));
}

TEST_F(PoolWarmingTest, EveryOtherAccessFailsWhileWarmingAndWorksAfter) {
    // Taken before the warming starts, because Get is refused while it runs.
    Handle out = Take("b");
    auto warming = pool.PreWarmPool({{"a", 2}}, {});
    auto get = pool.Get("a");
    EXPECT_TRUE(Holds<InvalidPoolAccess>(get.Exception()));  // not wrapped
    EXPECT_THROW(pool.ReturnToPool(out), InvalidPoolAccess);
    EXPECT_TRUE(Holds<InvalidPoolAccess>(pool.PreWarmPool({{"b", 1}}, {}).Exception()));
    EXPECT_TRUE(Holds<InvalidPoolAccess>(pool.ReleasePool(PoolWarmingParameters{{"a", 1}}, {}).Exception()));
    EXPECT_TRUE(Holds<InvalidPoolAccess>(pool.ReleasePool(std::nullopt, {}).Exception()));
    // PoolInfo stays readable during warming, and the refused return has left `out` tracked.
    EXPECT_EQ(pool.PoolInfo().TrackedObjectsStatistic, (std::vector<KeyCapacityPair>{{"b", 1}}));
    // Two clones need two frames; after that the same return that threw above goes through.
    Frame();
    Frame();
    ASSERT_TRUE(warming.IsCompleted());
    pool.ReturnToPool(out);
    EXPECT_TRUE(pool.Get("a").IsCompleted());
}

TEST_F(PoolWarmingTest, ThrowingProgressReceiverStillEndsTheWarming) {
    auto warming = pool.PreWarmPool({{"a", 1}}, std::make_shared<Engine::Progress<float>>(
                                                    [](float) { throw std::runtime_error("receiver failed"); }));
    Frame();
    // The receiver's own exception comes out unwrapped, and the Get below shows that the pool is
    // no longer locked by the failed warming.
    ASSERT_TRUE(warming.IsFaulted());
    EXPECT_EQ(MessageOf(warming.Exception()), "receiver failed");
    EXPECT_TRUE(pool.Get("a").IsCompleted());
}

TEST_F(PoolWarmingTest, UnknownPrototypeReleasesTheWarmedKeysThenFails) {
    Park("a", 1);
    // One "a" is idle and 2 are wanted, so one clone is made and one frame waited for before
    // "nope" is reached.
    auto warming = pool.PreWarmPool({{"a", 2}, {"nope", 1}}, Record());
    Frame();
    ASSERT_TRUE(warming.IsFaulted());
    EXPECT_TRUE(Holds<PoolWarmingException>(warming.Exception()));
    EXPECT_EQ(MessageOf(warming.Exception()), "Exception while worming key: nope.");
    EXPECT_EQ(MessageOf(CauseOf(warming.Exception())), "no template for nope");
    // "a" held 2, its capacity: all destroyed, its stack and cache entry dropped.
    EXPECT_EQ(factory->Destroyed, 2);
    EXPECT_EQ(provider->Released, (std::vector<std::string>{"a"}));
    // The failing key keeps an empty stack, while the successfully warmed "a" has lost its own.
    EXPECT_EQ(pool.PoolInfo().AvailableObjectsStatistic, (std::vector<KeyCapacityPair>{{"nope", 0}}));
    EXPECT_EQ(reports.size(), 1u);  // the one clone; no final report
    provider->Asked.clear();
    EXPECT_TRUE(pool.Get("a").IsCompleted());
    EXPECT_EQ(provider->Asked, (std::vector<std::string>{"a"}));
}

TEST_F(PoolWarmingTest, ReleaseByParametersDestroysTheLastParkedFirst) {
    auto parked = Park("a", 5);
    auto released = pool.ReleasePool(PoolWarmingParameters{{"a", 2}}, Record());
    ASSERT_TRUE(released.IsCompleted());
    // The capacity given to a release is how many to destroy, not how many to keep: 5 idle less 2
    // leaves 3.
    EXPECT_EQ(released.Result().AvailableObjectsStatistic, (std::vector<KeyCapacityPair>{{"a", 3}}));
    EXPECT_EQ(reports, (std::vector<float>{1.0f}));
    Frame();
    EXPECT_FALSE(parked[4].Exists());
    EXPECT_FALSE(parked[3].Exists());
    EXPECT_TRUE(parked[2].Exists());
    // Instances of "a" remain, so its prototype is not given back to the provider.
    EXPECT_TRUE(provider->Released.empty());
    provider->Asked.clear();
    (void)Take("a");
    (void)Take("a");
    (void)Take("a");
    (void)Take("a");  // a fourth clones from the kept cache entry
    EXPECT_TRUE(provider->Asked.empty());
}

TEST_F(PoolWarmingTest, ReleaseByParametersThatEmptiesAStackDropsTheKey) {
    struct Case {
        int parked;
        int handedOut;
        int capacity;
        int destroyed;
    };
    // A capacity above the idle count destroys what is there: 10 asked of 5 destroys 5, and
    // INT_MAX asked of 2 destroys 2. The middle case destroys nothing, yet its empty stack and
    // cached prototype are dropped all the same.
    for (const Case c : {Case{5, 0, 10, 5}, Case{0, 1, 0, 0}, Case{2, 0, INT_MAX, 2}}) {
        // A fixture of its own for each case, so that the counts and logs start from zero.
        PoolFixture fixture;
        std::vector<Handle> out;
        for (int i = 0; i < c.parked + c.handedOut; ++i) out.push_back(fixture.Take("a"));
        for (int i = 0; i < c.parked; ++i) fixture.pool.ReturnToPool(out[i]);
        if (c.parked == 0) {  // an empty stack: park one and take it again
            fixture.pool.ReturnToPool(out[0]);
            (void)fixture.Take("a");
        }
        auto released = fixture.pool.ReleasePool(PoolWarmingParameters{{"a", c.capacity}}, {});
        ASSERT_TRUE(released.IsCompleted());
        EXPECT_EQ(fixture.factory->Destroyed, c.destroyed);
        EXPECT_TRUE(released.Result().AvailableObjectsStatistic.empty());
        EXPECT_EQ(fixture.provider->Released, (std::vector<std::string>{"a"}));
        fixture.provider->Asked.clear();
        (void)fixture.Take("a");
        EXPECT_EQ(fixture.provider->Asked, (std::vector<std::string>{"a"}));
    }
}

TEST_F(PoolWarmingTest, ReleaseByKeysDestroysEverythingIdleButKeepsPrototypes) {
    Park("a", 2);
    Park("b", 1);
    // Takes the "b" parked just above, so the next Park has to make another. That leaves two "a"
    // and one "b" idle, the 3 destroyed below, with `out` still handed out.
    Handle out = Take("b");
    Park("b", 1);
    auto released = pool.ReleasePool(std::nullopt, Record());
    ASSERT_TRUE(released.IsCompleted());
    EXPECT_EQ(factory->Destroyed, 3);
    EXPECT_TRUE(released.Result().AvailableObjectsStatistic.empty());
    EXPECT_EQ(released.Result().TrackedObjectsStatistic, (std::vector<KeyCapacityPair>{{"b", 1}}));
    // Unlike a release by parameters that empties a stack, this one keeps the cached prototypes.
    EXPECT_TRUE(provider->Released.empty());
    provider->Asked.clear();
    (void)Take("a");
    EXPECT_TRUE(provider->Asked.empty());
    pool.ReturnToPool(out);  // its key gets a new stack
    EXPECT_EQ(Idle("b"), 1);
}

TEST_F(PoolWarmingTest, ReleaseOfAKeyWithoutStackFailsAfterReleasingTheOnesBefore) {
    Park("a", 1);
    struct Case {
        std::function<Engine::Task<Orvelt::Pooling::PoolInfo>()> release;
    };
    // Each release is wrapped in a function so that it starts inside its own round, after "a" has
    // been parked again.
    const std::vector<Case> cases = {
        {[&] {
            return pool.ReleasePool(PoolWarmingParameters{{"a", 1}, {"never", 1}}, Record());
        }},
        {[&] {
            return pool.ReleasePool(std::vector<std::string>{"a", "never"}, Record());
        }},
    };
    for (const auto& c : cases) {
        Park("a", 1);
        reports.clear();
        auto released = c.release();
        ASSERT_TRUE(released.IsFaulted());
        EXPECT_TRUE(Holds<PoolReleasingException>(released.Exception()));
        EXPECT_EQ(MessageOf(released.Exception()), "Key: never, was not presented in pool.");
        // -1 means no stack: "a" was released before "never" failed, and that is not undone.
        EXPECT_EQ(Idle("a"), -1);
        EXPECT_TRUE(reports.empty());
    }
}

}  // namespace
