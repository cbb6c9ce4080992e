#pragma once

#include "engine/core/Decimal.h"
#include "engine/reactive/IReadOnlyReactiveProperty.h"
#include "framework/mvvm/IViewModel.h"
#include "game/metagame/StatType.h"

namespace Pellmar::UI {

// One row of the stat upgrade list.
class IStatItemViewModel : public Orvelt::MVVM::IViewModel {
public:
    virtual MetaGame::StatType StatType() const = 0;
    // The stat's own level and value.
    virtual const Engine::IReadOnlyReactiveProperty<int>& Level() const = 0;
    virtual const Engine::IReadOnlyReactiveProperty<float>& Value() const = 0;
    // Whether the wallet covers the price, re-checked on every change of the wallet.
    virtual const Engine::IReadOnlyReactiveProperty<bool>& IsUpgradeAvailable() const = 0;
    // The "soft" amount of the price, looked up on every call. Throws Engine::Exception when
    // the price holds no "soft".
    virtual const Engine::IReadOnlyReactiveProperty<Engine::Decimal>& UpgradePrice() const = 0;
    // One level up when the wallet covers the price; nothing otherwise.
    virtual void Upgrade() = 0;
};

}  // namespace Pellmar::UI
