/*
 * Takes a share in one currency and refuses null, so the accessors can dereference it without
 * checks.
 */
#include "game/ui/CurrencyViewModel.h"

#include "engine/core/Exception.h"

namespace Pellmar::UI {

CurrencyViewModel::CurrencyViewModel(std::shared_ptr<const MetaGame::IReadOnlyCurrency> currency)
    : _currency(std::move(currency)) {
    if (!_currency) throw Engine::Exception("A currency view model needs a currency.");
}

}  // namespace Pellmar::UI
