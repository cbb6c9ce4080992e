/*
 * Implements the wallet as two views of the same currency objects: _held finds a changeable
 * Currency by id, and _currencies shows them to readers in insertion order. Store is the one place
 * that fills both, which keeps them in step. Changes happen inside the Currency objects, so an
 * amount spent down to zero keeps its entry.
 */
#include "game/metagame/Money.h"

#include <utility>

#include "engine/core/Exception.h"

namespace Pellmar::MetaGame {

// Entries with the same id are merged into the first one: "soft" 5 and "soft" 3 become a single 8.
// The passed objects are kept, not copied, so a merge changes the caller's first object too.
Money::Money(std::vector<std::shared_ptr<Currency>> currencies) {
    for (auto& currency : currencies) {
        if (!currency) throw Engine::Exception("Can't create money from a null currency.");
        if (Currency* held = Held(currency->Id())) {
            held->Add(*currency);
        } else {
            Store(std::move(currency));
        }
    }
}

std::unique_ptr<IMoney> Money::Zero() { return std::make_unique<Money>(); }

std::unique_ptr<Money> Money::Of(const std::string& currencyId, Engine::Decimal amount) {
    return std::make_unique<Money>(std::vector{std::make_shared<Currency>(currencyId, amount)});
}

// Call only for an id that Held does not find; emplace would keep the old object for a repeated
// one.
void Money::Store(std::shared_ptr<Currency> currency) {
    const std::string id = currency->Id();
    _held.emplace(id, currency);
    _currencies.Add(id, std::move(currency));
}

Currency* Money::Held(const std::string& id) const {
    const auto found = _held.find(id);
    return found == _held.end() ? nullptr : found->second.get();
}

// A currency missing here fails the test even when the price asks for zero of it. An empty price
// is always covered.
bool Money::IsCover(const IReadOnlyMoney& money) const {
    for (const auto& [id, currency] : money.Currencies()) {
        const Currency* held = Held(id);
        if (held == nullptr || held->CurrentAmount() < currency->CurrentAmount()) return false;
    }
    return true;
}

void Money::Add(const IReadOnlyMoney& money) {
    // The entries there are now, by position: adding a wallet to itself must not see its own
    // growth, and entries are only ever appended.
    const auto& entries = money.Currencies().Entries();
    const std::size_t count = entries.size();
    for (std::size_t i = 0; i < count && i < entries.size(); ++i) {
        const std::shared_ptr<IReadOnlyCurrency> currency = entries[i].second;
        if (Currency* held = Held(currency->Id())) {
            held->Add(*currency);
        } else {
            // A fresh object, so that later changes to this wallet do not alter the money it was
            // added from.
            Store(std::make_shared<Currency>(currency->Id(), currency->CurrentAmount()));
        }
        const Money spent;
        // Raised once per entry, each time with the whole of the added money; during the first of
        // two events the second currency is not yet added.
        _changed.Raise(MoneyChangedEventArgs(spent, money));
    }
}

bool Money::TrySpend(const IReadOnlyMoney& money) {
    if (!IsCover(money)) return false;
    // Listed before any amount changes, because Subtract notifies listeners synchronously and they
    // could disturb a running iteration.
    std::vector<std::shared_ptr<IReadOnlyCurrency>> spending;
    for (const auto& entry : money.Currencies()) spending.push_back(entry.second);
    for (const auto& currency : spending) {
        // Held cannot give null here: IsCover found every id, and entries are never removed.
        Held(currency->Id())->Subtract(*currency);
    }
    const Money added;
    _changed.Raise(MoneyChangedEventArgs(money, added));
    return true;
}

std::string Money::ToString() const {
    std::string text;
    for (const auto& [id, currency] : _currencies) text += " " + Held(id)->ToString() + " " + id;
    return text;
}

}  // namespace Pellmar::MetaGame
