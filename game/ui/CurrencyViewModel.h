#pragma once

#include <memory>

#include "game/metagame/IReadOnlyCurrency.h"
#include "game/ui/ICurrencyViewModel.h"

namespace Pellmar::UI {

// A currency of the wallet; shares the currency so its amount outlives no reader.
class CurrencyViewModel final : public ICurrencyViewModel {
public:
    // Throws Engine::Exception for a null currency.
    explicit CurrencyViewModel(std::shared_ptr<const MetaGame::IReadOnlyCurrency> currency);

    const std::string& CurrencyId() const override { return _currency->Id(); }
    const Engine::IReadOnlyReactiveProperty<Engine::Decimal>& Amount() const override { return _currency->Amount(); }

private:
    std::shared_ptr<const MetaGame::IReadOnlyCurrency> _currency;
};

}  // namespace Pellmar::UI
