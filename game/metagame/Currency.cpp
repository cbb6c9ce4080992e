/*
 * Keeps one currency's amount from going below zero: the constructor and Subtract test the new
 * value before it is kept. Add and Subtract accept only an operand with the same id, so amounts of
 * different currencies never mix.
 */
#include "game/metagame/Currency.h"

#include <functional>
#include <utility>

#include "engine/core/Exception.h"

namespace Pellmar::MetaGame {

Currency::Currency(std::string id, Engine::Decimal amount) : _id(std::move(id)), _amount(amount) {
    if (amount < Engine::Decimal(0)) throw Engine::Exception("Can't create currency with amount below zero.");
}

void Currency::Add(const IReadOnlyCurrency& currency) {
    if (currency.Id() != _id) throw Engine::Exception("Can't add currencies with different id.");
    // The sum is complete before it is stored, so adding a currency to itself doubles it: 5
    // becomes 10.
    _amount.SetValue(_amount.Value() + currency.CurrentAmount());
}

void Currency::Subtract(const IReadOnlyCurrency& currency) {
    if (currency.Id() != _id) throw Engine::Exception("Can't subtract currencies with different id.");
    // Worked out aside first, so a refused subtraction neither changes the amount nor notifies
    // listeners. Spending down to exactly zero is allowed.
    const Engine::Decimal difference = _amount.Value() - currency.CurrentAmount();
    if (difference < Engine::Decimal(0)) throw Engine::Exception("Can't subtract more from less.");
    _amount.SetValue(difference);
}

bool Currency::Equals(const Currency* other) const {
    if (other == nullptr) return false;
    if (other == this) return true;
    return _amount.Value() == other->_amount.Value() && _id == other->_id;
}

std::size_t Currency::Hash() const {
    const std::size_t amount = _amount.Value().Hash();
    // Mixes the same two fields that Equals compares; a field added to one must be added to the
    // other.
    return amount ^ (std::hash<std::string>{}(_id) + 0x9e3779b97f4a7c15ULL + (amount << 6) + (amount >> 2));
}

std::string Currency::ToString() const {
    return "Currency. Id: " + _id + ",amount: " + _amount.Value().ToString() + ".";
}

}  // namespace Pellmar::MetaGame
