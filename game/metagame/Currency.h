#pragma once

#include <cstddef>
#include <string>

#include "engine/core/Decimal.h"
#include "engine/reactive/ReactiveProperty.h"
#include "game/metagame/IReadOnlyCurrency.h"

namespace Pellmar::MetaGame {

// An exact, never negative amount of one currency. Equality is by id and by the amount's value
// (5.0 equals 5); the amount keeps the scale it was given until it changes in value.
class Currency final : public ICurrency {
public:
    // Throws Engine::Exception "Can't create currency with amount below zero." for a negative amount.
    Currency(std::string id, Engine::Decimal amount);

    const std::string& Id() const override { return _id; }
    const Engine::IReadOnlyReactiveProperty<Engine::Decimal>& Amount() const override { return _amount; }

    void Add(const IReadOnlyCurrency& currency) override;
    void Subtract(const IReadOnlyCurrency& currency) override;

    bool Equals(const Currency* other) const;
    std::size_t Hash() const;
    // "Currency. Id: {id},amount: {amount}."
    std::string ToString() const;

    // Two empty pointers or the same object are equal; exactly one empty is not; else Equals.
    friend bool operator==(const Currency& a, const Currency& b) { return a.Equals(&b); }

private:
    const std::string _id;
    Engine::ReactiveProperty<Engine::Decimal> _amount;
};

}  // namespace Pellmar::MetaGame
