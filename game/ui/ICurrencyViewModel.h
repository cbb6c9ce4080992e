#pragma once

#include <string>

#include "engine/core/Decimal.h"
#include "engine/reactive/IReadOnlyReactiveProperty.h"
#include "framework/mvvm/IViewModel.h"

namespace Pellmar::UI {

// One currency of the player's wallet, as the counter shows it.
class ICurrencyViewModel : public Orvelt::MVVM::IViewModel {
public:
    virtual const std::string& CurrencyId() const = 0;
    // The currency's own amount (not a copy); valid while the view model lives.
    virtual const Engine::IReadOnlyReactiveProperty<Engine::Decimal>& Amount() const = 0;
};

}  // namespace Pellmar::UI
