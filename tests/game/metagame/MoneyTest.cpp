/*
 * Pins the arithmetic, the refusals and the notifications of Currency and Money. Amounts are
 * compared both as values and as text, because a decimal keeps its number of decimal places and
 * that shows when it is printed. The notification tests push every callback into one list, so the
 * order between an amount's own subscribers and the Changed event is checked as well. Refused
 * operations must leave amounts and counters as they were.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Exception.h"
#include "game/metagame/Currency.h"
#include "game/metagame/Money.h"

using Engine::Decimal;
using Pellmar::MetaGame::Currency;
using Pellmar::MetaGame::IReadOnlyMoney;
using Pellmar::MetaGame::Money;
using Pellmar::MetaGame::MoneyChangedEventArgs;

namespace {

// The amount is given as text so that a test chooses its scale: "5.0" keeps one decimal place, "5"
// has none.
std::shared_ptr<Currency> Make(const std::string& id, const char* amount) {
    return std::make_shared<Currency>(id, Decimal::Parse(amount));
}

std::string AmountText(const IReadOnlyMoney& money, const std::string& id) {
    return money.Currencies().At(id)->CurrentAmount().ToString();
}

}  // namespace

TEST(Currency, RejectsNegativeAmountsAndForeignIds) {
    EXPECT_THROW(
        {
            try {
                Currency("soft", Decimal(-1));
            } catch (const Engine::Exception& e) {
                EXPECT_STREQ(e.what(), "Can't create currency with amount below zero.");
                // Rethrown so that EXPECT_THROW sees it too: the handler checks the message, the
                // macro checks that something was thrown at all.
                throw;
            }
        },
        Engine::Exception);
    Currency soft("soft", Decimal(3));
    try {
        // Ids are compared with case, so "Soft" is foreign to "soft".
        soft.Add(Currency("Soft", Decimal(1)));
        // Reached only if nothing was thrown. FAIL records the failure and returns from the test;
        // it does not throw into the handler below.
        FAIL();
    } catch (const Engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Can't add currencies with different id.");
    }
    try {
        soft.Subtract(Currency("hard", Decimal(1)));
        FAIL();
    } catch (const Engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Can't subtract currencies with different id.");
    }
    try {
        soft.Subtract(Currency("soft", Decimal::Parse("3.01")));
        FAIL();
    } catch (const Engine::Exception& e) {
        EXPECT_STREQ(e.what(), "Can't subtract more from less.");
    }
    // None of the three refusals above changed the amount.
    EXPECT_EQ(soft.CurrentAmount(), Decimal(3));
}

TEST(Currency, EqualityIsByValueAndTextKeepsTheScale) {
    const Currency a("soft", Decimal::Parse("5.0"));
    const Currency b("soft", Decimal(5));
    EXPECT_TRUE(a == b);
    // Equal currencies must hash alike although one prints as 5.0 and the other as 5, or hashed
    // lookups would miss.
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_FALSE(a == Currency("hard", Decimal(5)));
    EXPECT_FALSE(a.Equals(nullptr));
    EXPECT_EQ(a.ToString(), "Currency. Id: soft,amount: 5.0.");
}

TEST(Currency, AddingAnEqualValueKeepsTheOldScaleAndDoesNotNotify) {
    Currency soft("soft", Decimal(5));
    int notified = 0;
    auto subscription = soft.Amount().Subscribe([&](const Decimal&) { ++notified; });
    // Discards any call made by subscribing itself.
    notified = 0;
    // 5 + 0.0 would print as 5.0, but it equals 5, so the old value stays and nobody is told.
    // Adding 0.50 below does change the value, and the text becomes 5.50.
    soft.Add(Currency("soft", Decimal::Parse("0.0")));
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(soft.CurrentAmount().ToString(), "5");
    soft.Add(Currency("soft", Decimal::Parse("0.50")));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(soft.CurrentAmount().ToString(), "5.50");
}

TEST(Money, ConstructorAliasesCurrenciesAndMergesRepeatedIds) {
    auto first = Make("soft", "2");
    // The first currency with an id is kept as the very object passed in, and later ones are added
    // into it. The caller's own object therefore goes from 2 to 5.
    Money money({first, Make("soft", "3"), Make("hard", "1")});
    EXPECT_EQ(money.Currencies().Count(), 2u);
    EXPECT_EQ(money.Currencies().At("soft").get(), first.get());
    EXPECT_EQ(first->CurrentAmount(), Decimal(5));
    EXPECT_EQ(money.Currencies().Entries()[0].first, "soft");
    EXPECT_EQ(money.ToString(), " Currency. Id: soft,amount: 5. soft Currency. Id: hard,amount: 1. hard");
    EXPECT_EQ(Money::Zero()->Currencies().Count(), 0u);
}

TEST(Money, IsCoverCases) {
    Money wallet({Make("soft", "5"), Make("hard", "0")});
    struct Case {
        std::vector<std::pair<std::string, const char*>> Price;
        bool Covered;
    };
    // Coverage goes by value, so 5.000 is covered by 5. Every currency of a price has to be
    // covered: in the last row soft 1 is, hard 1 is not.
    const std::vector<Case> cases = {
        {{}, true},
        {{{"soft", "5"}}, true},
        {{{"soft", "5.000"}}, true},
        {{{"soft", "5.01"}}, false},
        {{{"soft", "4.99"}, {"hard", "0"}}, true},
        {{{"sc", "0"}}, false},  // a currency the wallet lacks is never covered, even 0
        {{{"soft", "1"}, {"hard", "1"}}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::shared_ptr<Currency>> currencies;
        for (const auto& [id, amount] : c.Price) currencies.push_back(Make(id, amount));
        EXPECT_EQ(wallet.IsCover(Money(currencies)), c.Covered) << Money(currencies).ToString();
    }
}

TEST(Money, AddNotifiesTheAmountThenRaisesChangedOncePerCurrency) {
    Money wallet({Make("soft", "1")});
    std::vector<std::string> effects;
    auto softSubscription = wallet.Currencies().At("soft")->Amount().Subscribe(
        [&](const Decimal& amount) { effects.push_back("soft=" + amount.ToString()); });
    auto addSubscription =
        wallet.Currencies().SubscribeAdd([&](const auto& added) { effects.push_back("added " + added.Key); });
    effects.clear();
    const Money reward({Make("soft", "2"), Make("hard", "3")});
    wallet.Changed().Add([&](const MoneyChangedEventArgs& args) {
        // The arguments refer to the caller's whole reward, not to a copy and not to the one
        // currency just handled.
        EXPECT_EQ(&args.Added, &reward);
        EXPECT_EQ(args.Spent.Currencies().Count(), 0u);
        effects.push_back("changed");
    });
    wallet.Add(reward);
    // An existing currency changes its amount, a missing one is added to the collection, and each
    // is followed by its own "changed".
    EXPECT_EQ(effects, (std::vector<std::string>{"soft=3", "changed", "added hard", "changed"}));
    // The wallet holds copies: the reward's objects stay its own.
    EXPECT_NE(wallet.Currencies().At("hard").get(), reward.Currencies().At("hard").get());
    effects.clear();
    // With no currencies to add there is nothing to raise, unlike an empty TrySpend, which still
    // raises Changed.
    wallet.Add(Money());
    EXPECT_TRUE(effects.empty());
    // A wallet added to itself adds each currency as it was, once.
    Money doubled({Make("soft", "1.5"), Make("hard", "2")});
    int changes = 0;
    doubled.Changed().Add([&](const MoneyChangedEventArgs&) { ++changes; });
    // The source changes while it is being read: soft must end at 1.5 + 1.5 = 3.0, not be counted
    // again from the new amount.
    doubled.Add(doubled);
    EXPECT_EQ(AmountText(doubled, "soft"), "3.0");
    EXPECT_EQ(AmountText(doubled, "hard"), "4");
    EXPECT_EQ(doubled.Currencies().Count(), 2u);
    EXPECT_EQ(changes, 2);
}

TEST(Money, TrySpendSubtractsEverythingThenRaisesChangedOnce) {
    Money wallet({Make("soft", "5"), Make("hard", "2")});
    int changed = 0;
    wallet.Changed().Add([&](const MoneyChangedEventArgs& args) {
        ++changed;
        EXPECT_EQ(args.Added.Currencies().Count(), 0u);
    });
    // One hundredth too much is refused as a whole, without an event.
    EXPECT_FALSE(wallet.TrySpend(Money({Make("soft", "5.01")})));
    EXPECT_EQ(changed, 0);
    // Two currencies are spent but Changed is raised once, where Add raises it per currency.
    EXPECT_TRUE(wallet.TrySpend(Money({Make("soft", "5"), Make("hard", "1")})));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(AmountText(wallet, "soft"), "0");
    EXPECT_EQ(AmountText(wallet, "hard"), "1");
    // An empty price is covered, so this counts as a successful spend and raises Changed.
    EXPECT_TRUE(wallet.TrySpend(Money()));
    EXPECT_EQ(changed, 2);
}

// The sum takes the larger number of decimal places: 0 + 5 prints as 5, while 0.0 + 5 prints as
// 5.0. A balance read from a save therefore prints differently from a new one.
TEST(Money, SumsKeepTheLargerScale) {
    Money fresh({Make("soft", "0")});
    fresh.Add(*Money::Of("soft", Decimal(5)));
    EXPECT_EQ(AmountText(fresh, "soft"), "5");
    Money restored({Make("soft", "0.0")});
    restored.Add(*Money::Of("soft", Decimal(5)));
    EXPECT_EQ(AmountText(restored, "soft"), "5.0");
}
