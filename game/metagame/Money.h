#pragma once

#include <memory>
#include <string>
#include <vector>

#include <unordered_map>

#include "engine/reactive/ReactiveDictionary.h"
#include "game/metagame/Currency.h"
#include "game/metagame/IReadOnlyMoney.h"

namespace Pellmar::MetaGame {

// A set of currencies, each an exact non-negative amount. The wallet's dictionary is made once
// and its entries are never removed; amounts change in place.
class Money final : public IMoney {
public:
    // Stores each given currency itself (not a copy); a repeated id is added into the first
    // currency of that id. Throws Engine::Exception for a null element.
    explicit Money(std::vector<std::shared_ptr<Currency>> currencies = {});
    Money(const Money&) = delete;
    Money& operator=(const Money&) = delete;

    // A new empty wallet on every call.
    static std::unique_ptr<IMoney> Zero();
    // A wallet of one new currency (for prices and rewards).
    static std::unique_ptr<Money> Of(const std::string& currencyId, Engine::Decimal amount);

    const CurrencyMap& Currencies() const override { return _currencies; }
    ChangedEventView& Changed() const override { return _changed; }
    bool IsCover(const IReadOnlyMoney& money) const override;
    std::string ToString() const override;

    // Adds each currency of `money` in its order: a copy joins the wallet when the id is new,
    // else it is added into the held one; Changed is raised after each currency, every time
    // with the whole of `money` as Added.
    void Add(const IReadOnlyMoney& money) override;
    // When covered: subtracts every currency of `money` in its order, then raises Changed once.
    bool TrySpend(const IReadOnlyMoney& money) override;

private:
    void Store(std::shared_ptr<Currency> currency);
    Currency* Held(const std::string& id) const;

    // Mutable because listeners subscribe through a read-only wallet; only Money raises it.
    mutable ChangedEvent _changed;
    Engine::ReactiveDictionary<std::string, std::shared_ptr<IReadOnlyCurrency>> _currencies;
    // The same objects as _currencies, typed for changing them.
    std::unordered_map<std::string, std::shared_ptr<Currency>> _held;
};

}  // namespace Pellmar::MetaGame
