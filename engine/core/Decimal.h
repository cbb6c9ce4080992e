#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

// An exact decimal number for amounts of money: a 96-bit unsigned coefficient, a sign and a
// scale of 0..28 digits after the point. The scale is kept as written ("5.50" stays two
// digits); sums keep the larger scale of the two. Equality, ordering and hashing use the
// value, so 5 == 5.0 and both hash alike. A sum or difference that does not fit in 96 bits at
// its scale loses digits after the point, rounded half to even; one whose integer part does
// not fit throws Engine::Exception.
class Decimal {
public:
    static constexpr int MaxScale = 28;

    // Zero at scale 0.
    constexpr Decimal() = default;
    // An integral value at scale 0.
    Decimal(int value) : Decimal(static_cast<long long>(value)) {}
    Decimal(long value) : Decimal(static_cast<long long>(value)) {}
    Decimal(long long value);
    Decimal(unsigned long long value);

    // Parses a JSON number literal exactly ("-12", "5.50", "1.5e3"); the digits after the point
    // set the scale. Throws Engine::Exception for text that is not a number literal or names a
    // value the type cannot hold exactly (NaN, infinity, beyond 96 bits, more than 28 digits
    // after the point).
    static Decimal Parse(std::string_view text);

    // The text form with the scale's digits after the point: "5", "5.0", "-0.005".
    std::string ToString() const;
    // The JSON form: like ToString but with at least one digit after the point ("5" -> "5.0").
    std::string ToJsonString() const;
    // The nearest double (for display arithmetic only; never stored back).
    double ToDouble() const;

    int Scale() const { return _scale; }
    bool IsNegative() const { return _negative; }
    bool IsZero() const { return _low == 0 && _high == 0; }

    // Sum and difference at the larger scale of the two, exact when that fits, else at the
    // largest scale that fits (rounded half to even); throws Engine::Exception when even the
    // integer part does not fit.
    Decimal operator+(const Decimal& other) const;
    Decimal operator-(const Decimal& other) const;
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }

    friend bool operator==(const Decimal& a, const Decimal& b) { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) { return Compare(a, b) <=> 0; }

    // Equal values give equal hashes whatever their scale.
    std::size_t Hash() const;

private:
    using Wide = unsigned __int128;

    static Decimal FromParts(Wide coefficient, int scale, bool negative);
    static int Compare(const Decimal& a, const Decimal& b);
    static Decimal AddSigned(const Decimal& a, const Decimal& b, bool negateB);
    Wide Coefficient() const { return (static_cast<Wide>(_high) << 64) | _low; }

    std::uint64_t _low = 0;    // low 64 bits of the coefficient
    std::uint32_t _high = 0;   // high 32 bits of the coefficient
    std::uint8_t _scale = 0;
    bool _negative = false;    // never set for zero
};

}  // namespace Engine

template <>
struct std::hash<Engine::Decimal> {
    std::size_t operator()(const Engine::Decimal& value) const noexcept { return value.Hash(); }
};
