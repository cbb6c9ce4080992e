/*
 * Tests the reactive dictionary by running changes and comparing the resulting key order and the
 * notifications raised with literal lists. Recorder turns add, remove, replace and reset events
 * into strings in one log, so a single comparison checks the kind, payload and order of the events
 * together. The lookup tests attach a recorder as well, to show that failed operations stay
 * silent. The last two tests deal with subscription handles, one ended in the middle of a
 * notification and one kept longer than its dictionary.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/reactive/ReactiveDictionary.h"

namespace {

using Dictionary = Engine::ReactiveDictionary<std::string, int>;
using Log = std::vector<std::string>;

std::vector<std::string> Keys(const Engine::IReadOnlyReactiveDictionary<std::string, int>& dictionary) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : dictionary) keys.push_back(key);
    return keys;
}

// The handlers capture this, so a Recorder must stay where it was constructed: a moved one would
// leave them writing to the old object. Declared after the dictionary in each test, it gives up
// its handles before the dictionary is destroyed.
struct Recorder {
    Log Calls;
    std::vector<std::unique_ptr<Engine::IDisposable>> Subscriptions;

    explicit Recorder(const Engine::IReadOnlyReactiveDictionary<std::string, int>& d) {
        Subscriptions.push_back(
            d.SubscribeAdd([this](const auto& e) { Calls.push_back("add " + e.Key + "=" + std::to_string(e.Value)); }));
        Subscriptions.push_back(d.SubscribeRemove(
            [this](const auto& e) { Calls.push_back("remove " + e.Key + "=" + std::to_string(e.Value)); }));
        Subscriptions.push_back(d.SubscribeReplace([this](const auto& e) {
            Calls.push_back("replace " + e.Key + " " + std::to_string(e.OldValue) + "->" + std::to_string(e.NewValue));
        }));
        Subscriptions.push_back(d.SubscribeReset([this] { Calls.push_back("reset"); }));
    }
};

TEST(ReactiveDictionary, KeepsInsertionOrderAndRaisesEachChange) {
    Dictionary dictionary;
    Recorder recorder(dictionary);
    dictionary.Add("soft", 1);
    dictionary.Add("hard", 2);
    dictionary.Set("gems", 3);
    dictionary.Set("soft", 10);
    // Setting the value already held still raises an event, "replace soft 10->10": replacement is
    // not filtered by equality.
    dictionary.Set("soft", 10);
    EXPECT_EQ(Keys(dictionary), (Log{"soft", "hard", "gems"}));
    EXPECT_TRUE(dictionary.Remove("hard"));
    EXPECT_EQ(Keys(dictionary), (Log{"soft", "gems"}));
    EXPECT_EQ(dictionary.At("gems"), 3) << "lookups still work after a removal shifts entries";
    // A key that was removed and added again goes to the end and does not regain its earlier
    // place.
    dictionary.Add("hard", 4);
    EXPECT_EQ(Keys(dictionary), (Log{"soft", "gems", "hard"}));
    // Clear gives one reset and no remove events for the three entries it drops.
    dictionary.Clear();
    EXPECT_EQ(dictionary.Count(), 0u);

    EXPECT_EQ(recorder.Calls, (Log{"add soft=1", "add hard=2", "add gems=3", "replace soft 1->10",
                                   "replace soft 10->10", "remove hard=2", "add hard=4", "reset"}));
}

TEST(ReactiveDictionary, LookupsOfAMissingKey) {
    Dictionary dictionary;
    dictionary.Add("soft", 5);
    // Subscribing after the Add keeps the log empty at the start, since entries already present
    // are not replayed. Anything logged later would come from the lookups or the failed Remove.
    Recorder recorder(dictionary);

    EXPECT_TRUE(dictionary.ContainsKey("soft"));
    EXPECT_FALSE(dictionary.ContainsKey("hard"));
    // This one is an ASSERT because the next line dereferences the pointer.
    ASSERT_NE(dictionary.TryGet("soft"), nullptr);
    EXPECT_EQ(*dictionary.TryGet("soft"), 5);
    EXPECT_EQ(dictionary.TryGet("hard"), nullptr);
    try {
        (void)dictionary.At("hard");
        FAIL() << "no exception";
    } catch (const Engine::Exception& e) {
        EXPECT_STREQ(e.what(), "The given key 'hard' was not present in the dictionary.");
    }
    EXPECT_FALSE(dictionary.Remove("hard"));
    EXPECT_TRUE(recorder.Calls.empty());
}

TEST(ReactiveDictionary, AddingAnExistingKeyThrowsAndKeepsTheValue) {
    Dictionary dictionary;
    dictionary.Add("soft", 5);
    Recorder recorder(dictionary);
    EXPECT_THROW(dictionary.Add("soft", 6), Engine::Exception);
    EXPECT_EQ(dictionary.At("soft"), 5);
    EXPECT_EQ(dictionary.Count(), 1u);
    EXPECT_TRUE(recorder.Calls.empty());
}

TEST(ReactiveDictionary, MissingKeyMessageNamesNumericAndEnumKeys) {
    enum class Stat { Damage = 3 };
    Engine::ReactiveDictionary<Stat, int> byEnum;
    Engine::ReactiveDictionary<int, int> byNumber;
    // The inner catch checks the message and throws again so that EXPECT_THROW still sees the
    // exception. An enum key appears in the message as its underlying number, here 3.
    EXPECT_THROW(
        try { (void)byEnum.At(Stat::Damage); } catch (const Engine::Exception& e) {
            EXPECT_STREQ(e.what(), "The given key '3' was not present in the dictionary.");
            throw;
        },
        Engine::Exception);
    EXPECT_THROW(
        try { (void)byNumber.At(42); } catch (const Engine::Exception& e) {
            EXPECT_STREQ(e.what(), "The given key '42' was not present in the dictionary.");
            throw;
        },
        Engine::Exception);
}

TEST(ReactiveDictionary, SubscriberDisposedDuringANotificationMissesIt) {
    Dictionary dictionary;
    Log calls;
    std::unique_ptr<Engine::IDisposable> second;
    auto first = dictionary.SubscribeAdd([&](const auto& e) {
        calls.push_back("first " + e.Key);
        // The first handler runs before the second and destroys its handle while "a" is being
        // announced. The second must then miss "a" too, although it was subscribed when that Add
        // began.
        second.reset();
    });
    second = dictionary.SubscribeAdd([&](const auto& e) { calls.push_back("second " + e.Key); });
    dictionary.Add("a", 1);
    dictionary.Add("b", 2);
    EXPECT_EQ(calls, (Log{"first a", "first b"}));
}

TEST(ReactiveDictionary, SubscriptionMayOutliveTheDictionary) {
    std::unique_ptr<Engine::IDisposable> subscription;
    {
        Dictionary dictionary;
        subscription = dictionary.SubscribeAdd([](const auto&) {});
    }
    // Disposing must do no harm once the dictionary is gone, and so must the handle's destruction
    // that follows at the end of the test.
    subscription->Dispose();
}

}  // namespace
