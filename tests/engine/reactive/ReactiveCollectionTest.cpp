/*
 * Checks the events and the item order of ReactiveCollection. Recorder subscribes to the five
 * kinds of event and writes each one as a line of text, so a test can compare a whole history with
 * one expected list. The collection is changed directly by the test, and the subscribers have run
 * by the time the changing call returns. Further tests cover bad indices, equal items and a
 * subscription that ends during a notification.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/reactive/ReactiveCollection.h"

namespace {

using Collection = Engine::ReactiveCollection<std::string>;
using Log = std::vector<std::string>;

// The callbacks hold `this`, so a Recorder must stay where it was built and must not be moved.
struct Recorder {
    Log Calls;
    // Declared after Calls, so the subscriptions are destroyed before the log they write to.
    std::vector<std::unique_ptr<Engine::IDisposable>> Subscriptions;

    explicit Recorder(const Engine::IReadOnlyReactiveCollection<std::string>& c) {
        Subscriptions.push_back(c.SubscribeAdd(
            [this](const auto& e) { Calls.push_back("add " + std::to_string(e.Index) + " " + e.Value); }));
        Subscriptions.push_back(c.SubscribeRemove(
            [this](const auto& e) { Calls.push_back("remove " + std::to_string(e.Index) + " " + e.Value); }));
        Subscriptions.push_back(c.SubscribeReplace([this](const auto& e) {
            Calls.push_back("replace " + std::to_string(e.Index) + " " + e.OldValue + "->" + e.NewValue);
        }));
        Subscriptions.push_back(c.SubscribeMove([this](const auto& e) {
            Calls.push_back("move " + std::to_string(e.OldIndex) + "->" + std::to_string(e.NewIndex) + " " + e.Value);
        }));
        Subscriptions.push_back(c.SubscribeReset([this] { Calls.push_back("reset"); }));
    }
};

TEST(ReactiveCollection, EachChangeRaisesItsEventAfterTheChange) {
    Collection collection;
    Recorder recorder(collection);
    // Overwritten at each add. After the insert it must already hold the new item in its place,
    // which shows that the event comes after the change.
    Log seenOnAdd;
    auto snapshot = collection.SubscribeAdd([&](const auto&) { seenOnAdd = collection.Items(); });

    collection.Add("a");
    collection.Add("b");
    collection.Insert(0, "c");  // c a b
    EXPECT_EQ(seenOnAdd, (Log{"c", "a", "b"}));
    collection.Set(1, "A");     // c A b
    // The target is the item's index in the finished list: moving c from 0 to 2 in "c A b" gives
    // "A b c".
    collection.Move(0, 2);      // A b c
    collection.Move(2, 0);      // c A b
    collection.RemoveAt(1);     // c b
    EXPECT_TRUE(collection.Remove("b"));
    // A value that is not there gives false and no event, as the expected log shows.
    EXPECT_FALSE(collection.Remove("zzz"));
    EXPECT_EQ(collection.Items(), (Log{"c"}));
    collection.Clear();
    EXPECT_TRUE(collection.Empty());

    // An insert is reported as an add with its index, a removal by value like one by index, and
    // Clear as a single reset with no remove for the item it dropped.
    EXPECT_EQ(recorder.Calls, (Log{"add 0 a", "add 1 b", "add 0 c", "replace 1 a->A", "move 0->2 c", "move 2->0 c",
                                   "remove 1 A", "remove 1 b", "reset"}));
}

TEST(ReactiveCollection, RemoveTakesTheFirstEqualItem) {
    Collection collection;
    for (const char* item : {"x", "y", "x"}) collection.Add(item);
    EXPECT_EQ(collection.IndexOf("x"), 0u);
    EXPECT_TRUE(collection.Remove("x"));
    EXPECT_EQ(collection.Items(), (Log{"y", "x"}));
    EXPECT_FALSE(collection.IndexOf("q").has_value());
    EXPECT_TRUE(collection.Contains("x"));
}

TEST(ReactiveCollection, OutOfRangeIndexThrowsAndChangesNothing) {
    struct Case {
        const char* Name;
        std::function<void(Collection&)> Act;
    };
    // With two items, 0 and 1 are valid. Insert also takes 2, the end, so its first bad index is
    // 3, while a Move to 2 is already out of range.
    const Case cases[] = {
        {"At", [](Collection& c) { (void)c.At(2); }},
        {"Insert past the end", [](Collection& c) { c.Insert(3, "n"); }},
        {"RemoveAt", [](Collection& c) { c.RemoveAt(2); }},
        {"Set", [](Collection& c) { c.Set(5, "n"); }},
        {"Move from", [](Collection& c) { c.Move(2, 0); }},
        {"Move to", [](Collection& c) { c.Move(0, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Collection collection;
        collection.Add("a");
        collection.Add("b");
        // Subscribed after the two adds, so the log is empty unless the failing call raises
        // something.
        Recorder recorder(collection);
        EXPECT_THROW(c.Act(collection), Engine::Exception);
        EXPECT_EQ(collection.Items(), (Log{"a", "b"}));
        EXPECT_TRUE(recorder.Calls.empty());
    }
}

TEST(ReactiveCollection, InsertAtCountAppends) {
    Collection collection;
    collection.Add("a");
    // Index 1 equals the count here, the highest that Insert accepts.
    collection.Insert(1, "b");
    EXPECT_EQ(collection.Items(), (Log{"a", "b"}));
    EXPECT_EQ(collection.At(1), "b");
}

TEST(ReactiveCollection, SubscriberDisposedDuringANotificationMissesIt) {
    Collection collection;
    Log calls;
    // Declared before `first`, whose callback refers to it, and filled in before the removal that
    // runs that callback.
    std::unique_ptr<Engine::IDisposable> second;
    auto first = collection.SubscribeRemove([&](const auto& e) {
        calls.push_back("first " + e.Value);
        second->Dispose();
    });
    second = collection.SubscribeRemove([&](const auto& e) { calls.push_back("second " + e.Value); });
    collection.Add("a");
    collection.RemoveAt(0);
    // The callbacks run in order of subscription, so `second` is disposed before its turn comes
    // and must be passed over, even though the notification had already begun.
    EXPECT_EQ(calls, (Log{"first a"}));
}

}  // namespace
