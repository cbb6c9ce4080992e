#pragma once

#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/reactive/ReactiveDictionary.h"
#include "game/metagame/IReadOnlyCurrency.h"

namespace Pellmar::MetaGame {

class IReadOnlyMoney;

// What one change of a wallet added and spent. Both refer to objects that live only while the
// event is being raised: copy what a handler needs to keep.
struct MoneyChangedEventArgs {
    MoneyChangedEventArgs(const IReadOnlyMoney& spent, const IReadOnlyMoney& added) : Added(added), Spent(spent) {}

    const IReadOnlyMoney& Added;
    const IReadOnlyMoney& Spent;
};

// A wallet or a price as readers see it: amounts keyed by currency id, in insertion order.
class IReadOnlyMoney {
public:
    using CurrencyMap = Engine::IReadOnlyReactiveDictionary<std::string, std::shared_ptr<IReadOnlyCurrency>>;
    using ChangedEvent = Engine::Event<const MoneyChangedEventArgs&>;
    using ChangedEventView = Engine::EventView<const MoneyChangedEventArgs&>;

    virtual ~IReadOnlyMoney() = default;

    // The held currencies; entries are only ever added.
    virtual const CurrencyMap& Currencies() const = 0;
    // Raised by the wallet alone, after the amounts have changed (see Money for how often).
    // Listening does not change the amounts, so a read-only wallet hands the view out too.
    virtual ChangedEventView& Changed() const = 0;
    // True when every currency of `money` is held here with an amount not less than its own.
    virtual bool IsCover(const IReadOnlyMoney& money) const = 0;
    // " <currency text> <id>" for each held currency in order.
    virtual std::string ToString() const = 0;
};

// A wallet that can change.
class IMoney : public IReadOnlyMoney {
public:
    virtual void Add(const IReadOnlyMoney& money) = 0;
    // Spends `money` when it is covered; false (and nothing changed) when it is not.
    virtual bool TrySpend(const IReadOnlyMoney& money) = 0;
};

}  // namespace Pellmar::MetaGame
