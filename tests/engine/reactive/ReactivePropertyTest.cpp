/*
 * Tests the reactive property: subscribing calls the handler at once with the current value, and
 * SetValue calls it again when the new value differs from the stored one. The first tests fix what
 * counts as a change, by operator== or by a given comparer. The others fix what happens when
 * handlers interfere with a running notification by disposing handles, destroying the property,
 * subscribing or throwing. Where the lifetime of a handler's captures matters, a Support::Tally
 * counts the live captured objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/reactive/ReactiveProperty.h"
#include "support/Counted.h"

namespace {

using Engine::IDisposable;
using Engine::IReadOnlyReactiveProperty;
using Engine::ReactiveProperty;

TEST(ReactiveProperty, DeliversCurrentValueThenOnlyChanges) {
    struct Case {
        const char* Name;
        int Initial;
        std::vector<int> Sets;
        std::vector<int> Delivered;
    };
    // Each expected list starts with the initial value, delivered by Subscribe itself. In the last
    // case the sets 1, 1, 2, 1 deliver 1, 2, 1: the repeated 1 is dropped, but the final 1 differs
    // from the 2 stored just before it.
    const Case cases[] = {
        {"no sets", 3, {}, {3}},
        {"equal value is not delivered", 3, {3, 3}, {3}},
        {"each change delivered once", 0, {1, 1, 2, 1}, {0, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ReactiveProperty<int> property(c.Initial);
        std::vector<int> delivered;
        const IReadOnlyReactiveProperty<int>& view = property;
        auto subscription = view.Subscribe([&](const int& v) { delivered.push_back(v); });
        for (int value : c.Sets) property.SetValue(value);
        EXPECT_EQ(delivered, c.Delivered);
        EXPECT_EQ(view.Value(), c.Sets.empty() ? c.Initial : c.Sets.back());
    }
}

// An amount whose scale (digits after the point) does not take part in equality.
struct Amount {
    int Units;
    int Scale;
    bool operator==(const Amount& other) const { return Units == other.Units; }
};

TEST(ReactiveProperty, EqualValueIsNotStoredSoTheOldObjectStays) {
    ReactiveProperty<Amount> amount(Amount{5, 0});
    int notifications = 0;
    auto subscription = amount.Subscribe([&](const Amount&) { ++notifications; });
    // The units match, so this counts as no change: the stored object keeps scale 0, and the one
    // notification is the call made on subscribing.
    amount.SetValue(Amount{5, 1});
    EXPECT_EQ(amount.Value().Scale, 0);
    EXPECT_EQ(notifications, 1);
}

TEST(ReactiveProperty, CustomComparerDecidesWhatCountsAsAChange) {
    // The comparer returns true for values to be treated as equal. "Hera" has four characters like
    // "Hero" and is dropped; "Heroes" has six and is stored and delivered.
    ReactiveProperty<std::string> name("Hero",
                                       [](const std::string& a, const std::string& b) { return a.size() == b.size(); });
    std::vector<std::string> delivered;
    auto subscription = name.Subscribe([&](const std::string& v) { delivered.push_back(v); });
    name.SetValue("Hera");
    name.SetValue("Heroes");
    EXPECT_EQ(delivered, (std::vector<std::string>{"Hero", "Heroes"}));
    EXPECT_EQ(name.Value(), "Heroes");
}

TEST(ReactiveProperty, SubscriptionEndsOnDisposeOrWhenItsHandleIsDestroyed) {
    ReactiveProperty<int> property(0);
    std::vector<int> disposed, dropped, kept;
    auto a = property.Subscribe([&](const int& v) { disposed.push_back(v); });
    auto b = property.Subscribe([&](const int& v) { dropped.push_back(v); });
    auto c = property.Subscribe([&](const int& v) { kept.push_back(v); });
    property.SetValue(1);
    a->Dispose();
    // A second Dispose on the same handle must have no effect.
    a->Dispose();
    b.reset();
    property.SetValue(2);
    EXPECT_EQ(disposed, (std::vector<int>{0, 1}));
    EXPECT_EQ(dropped, (std::vector<int>{0, 1}));
    EXPECT_EQ(kept, (std::vector<int>{0, 1, 2}));
    // Only the subscription held by c is still counted.
    EXPECT_EQ(property.SubscriberCount(), 1u);
}

TEST(ReactiveProperty, SubscriptionDisposedDuringNotificationIsNotCalledAgain) {
    ReactiveProperty<int> property(0);
    std::vector<std::string> calls;
    std::unique_ptr<IDisposable> second;
    auto first = property.Subscribe([&](const int& v) {
        calls.push_back("first" + std::to_string(v));
        // The test on v also protects the first call, which is made with 0 inside Subscribe while
        // second is still null.
        if (v == 1) second->Dispose();
    });
    second = property.Subscribe([&](const int& v) { calls.push_back("second" + std::to_string(v)); });
    property.SetValue(1);
    property.SetValue(2);
    // The second handler hears 0 on subscribing but not 1, because it is disposed before its turn
    // in that pass.
    EXPECT_EQ(calls, (std::vector<std::string>{"first0", "second0", "first1", "first2"}));
}

TEST(ReactiveProperty, HandlerDisposingItselfKeepsItsCapturesUntilItReturns) {
    Support::Tally tally;
    ReactiveProperty<int> property(0);
    std::unique_ptr<IDisposable> self;
    std::string seen;
    self = property.Subscribe([&, c = Support::Counted(tally, "capture")](const int& v) {
        // During this immediate first call self has not been assigned yet, so resetting it here
        // would end nothing.
        if (v == 0) return;
        // This destroys the handle of the handler now running. The next line still reads the
        // captured c, so the property has to keep the closure alive until the call returns; only
        // then may the tally fall to zero.
        self.reset();
        seen = c.Name();
    });
    EXPECT_EQ(tally.Alive(), 1);
    property.SetValue(1);
    EXPECT_EQ(seen, "capture");
    EXPECT_EQ(tally.Alive(), 0);
    property.SetValue(2);
}

TEST(ReactiveProperty, SubscriptionMayOutliveItsProperty) {
    Support::Tally tally;
    std::unique_ptr<IDisposable> subscription;
    {
        ReactiveProperty<int> property(1);
        subscription = property.Subscribe([c = Support::Counted(tally)](const int&) {});
    }
    EXPECT_EQ(tally.Alive(), 0) << "the property's handlers go with it";
    // Both the explicit Dispose and the destruction of the handle have to cope with a property
    // that no longer exists.
    subscription->Dispose();
    subscription.reset();
}

TEST(ReactiveProperty, HandlerMayDestroyThePropertyDuringNotification) {
    auto property = std::make_unique<ReactiveProperty<int>>(0);
    int later = 0;
    auto first = property->Subscribe([&](const int& v) {
        if (v == 1) property.reset();
    });
    auto second = property->Subscribe([&](const int&) { ++later; });
    property->SetValue(1);
    EXPECT_EQ(property, nullptr);
    // One call comes from subscribing and one from the change to 1. The second handler is still
    // reached after the first has destroyed the property, so the running pass must not depend on
    // the property object.
    EXPECT_EQ(later, 2);
}

TEST(ReactiveProperty, SubscriberMadeDuringNotificationHearsOnlyItsOwnFirstValue) {
    ReactiveProperty<int> property(0);
    std::vector<int> late;
    std::unique_ptr<IDisposable> lateSubscription;
    auto first = property.Subscribe([&](const int& v) {
        if (v == 1 && !lateSubscription) {
            // The new handler gets 1 from its own Subscribe call. The pass already under way must
            // not reach it as well, or the list would read 1, 1, 2.
            lateSubscription = property.Subscribe([&](const int& x) { late.push_back(x); });
        }
    });
    property.SetValue(1);
    property.SetValue(2);
    EXPECT_EQ(late, (std::vector<int>{1, 2}));
}

TEST(ReactiveProperty, HandlerThrowingOnTheFirstValueIsNotLeftSubscribed) {
    ReactiveProperty<int> property(0);
    int calls = 0;
    // The throw happens inside Subscribe, so the caller never receives a handle to dispose.
    // Subscribe has to take the handler out again itself, which the unchanged call count after
    // SetValue(1) confirms.
    EXPECT_THROW((void)property.Subscribe([&](const int&) {
        ++calls;
        throw Engine::Exception("bad subscriber");
    }),
                 Engine::Exception);
    property.SetValue(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(property.SubscriberCount(), 0u);
}

TEST(ReactiveProperty, ExceptionFromASubscriberLeavesTheNewValueStored) {
    ReactiveProperty<int> property(0);
    auto thrower = property.Subscribe([](const int& v) {
        if (v == 1) throw Engine::Exception("subscriber failed");
    });
    // The exception reaches the caller of SetValue, but the value is stored before the handlers
    // run and is not rolled back.
    EXPECT_THROW(property.SetValue(1), Engine::Exception);
    EXPECT_EQ(property.Value(), 1);
}

TEST(ReactiveProperty, RejectsAnEmptyHandler) {
    ReactiveProperty<int> property;
    EXPECT_THROW((void)property.Subscribe({}), Engine::Exception);
}

}  // namespace
