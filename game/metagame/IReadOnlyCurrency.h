#pragma once

#include <string>

#include "engine/core/Decimal.h"
#include "engine/reactive/IReadOnlyReactiveProperty.h"

namespace Pellmar::MetaGame {

// One amount of one currency as readers see it.
class IReadOnlyCurrency {
public:
    virtual ~IReadOnlyCurrency() = default;

    // The currency id ("soft", "hard"); fixed for the object's life.
    virtual const std::string& Id() const = 0;
    // The amount, never below zero; notifies synchronously when it changes in value.
    virtual const Engine::IReadOnlyReactiveProperty<Engine::Decimal>& Amount() const = 0;
    // The current value of Amount.
    Engine::Decimal CurrentAmount() const { return Amount().Value(); }
};

// A currency whose amount can change.
class ICurrency : public IReadOnlyCurrency {
public:
    // Adds the other's amount. Throws Engine::Exception when the ids differ.
    virtual void Add(const IReadOnlyCurrency& currency) = 0;
    // Subtracts the other's amount. Throws Engine::Exception when the ids differ or the result
    // would be below zero (the amount is then left as it was).
    virtual void Subtract(const IReadOnlyCurrency& currency) = 0;
};

}  // namespace Pellmar::MetaGame
