/*
 * Does exact decimal arithmetic on a 96-bit coefficient, a scale and a sign. Parse, negation and
 * sums hand their result to FromParts, which splits the coefficient over two fields and keeps zero
 * unsigned. Addition and subtraction share AddSigned, which aligns both operands in a Wide256 and
 * rounds only when the exact result is too wide. Compare and Hash look past the scale, so 5 and
 * 5.0 count as the same value.
 */
#include "engine/core/Decimal.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Exception.h"
#include "engine/core/Strings.h"

namespace Engine {
namespace {

using Wide = unsigned __int128;

// 79228162514264337593543950335, a number of 29 digits; Parse compares digit strings with the same
// value.
constexpr Wide MaxCoefficient = (static_cast<Wide>(1) << 96) - 1;

// value * 10^exponent, or false when that exceeds 96 bits.
bool ScaleUp(Wide value, int exponent, Wide& result) {
    result = value;
    for (int i = 0; i < exponent; ++i) {
        // Testing before multiplying keeps the product within 96 bits:
        // 7922816251426433759354395033 times 10 still fits, one more would not. On failure the
        // result is left partly scaled.
        if (result > MaxCoefficient / 10) return result == 0;
        result *= 10;
    }
    return true;
}

// An unsigned 256-bit integer in base-2^32 limbs, least significant first: just the
// operations an exact sum needs before it is rounded into 96 bits.
class Wide256 {
public:
    explicit Wide256(Wide value) {
        // The value fills the lower four limbs; by then the shifts have left zero for the upper
        // four.
        for (auto& limb : _limbs) {
            limb = static_cast<std::uint32_t>(value);
            value >>= 32;
        }
    }
    void MultiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : _limbs) {
            // The product cannot overflow: (2^32 - 1)^2 plus the largest carry is 2^64 - 2^32. A
            // carry out of the top limb is dropped, so callers must stay below 2^256.
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
    }
    // The remainder.
    unsigned DivideBy(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        // Long division starts at the top limb. The remainder is smaller than the divisor, so each
        // partial quotient fits in 32 bits.
        for (std::size_t i = _limbs.size(); i-- > 0;) {
            const std::uint64_t current = (remainder << 32) | _limbs[i];
            _limbs[i] = static_cast<std::uint32_t>(current / divisor);
            remainder = current % divisor;
        }
        return static_cast<unsigned>(remainder);
    }
    void Add(const Wide256& other) {
        std::uint64_t carry = 0;
        for (std::size_t i = 0; i < _limbs.size(); ++i) {
            const std::uint64_t sum = static_cast<std::uint64_t>(_limbs[i]) + other._limbs[i] + carry;
            _limbs[i] = static_cast<std::uint32_t>(sum);
            carry = sum >> 32;
        }
    }
    // Needs other <= *this.
    void Subtract(const Wide256& other) {
        std::uint64_t borrow = 0;
        for (std::size_t i = 0; i < _limbs.size(); ++i) {
            // Held in 64 bits because a limb of 2^32 - 1 plus a borrow would wrap to 0 in 32.
            const std::uint64_t subtrahend = static_cast<std::uint64_t>(other._limbs[i]) + borrow;
            borrow = _limbs[i] < subtrahend ? 1 : 0;
            _limbs[i] =
                static_cast<std::uint32_t>((static_cast<std::uint64_t>(_limbs[i]) + (borrow << 32)) - subtrahend);
        }
    }
    bool Less(const Wide256& other) const {
        // The highest limb that differs decides; equal numbers fall through to false.
        for (std::size_t i = _limbs.size(); i-- > 0;) {
            if (_limbs[i] != other._limbs[i]) return _limbs[i] < other._limbs[i];
        }
        return false;
    }
    bool FitsIn96Bits() const {
        return std::all_of(_limbs.begin() + 3, _limbs.end(), [](std::uint32_t limb) { return limb == 0; });
    }
    bool IsOdd() const { return (_limbs[0] & 1) != 0; }
    // Ignores the upper four limbs, so the value is complete only after a check such as
    // FitsIn96Bits.
    Wide Low() const {
        return (static_cast<Wide>(_limbs[3]) << 96) | (static_cast<Wide>(_limbs[2]) << 64) |
               (static_cast<Wide>(_limbs[1]) << 32) | _limbs[0];
    }

private:
    std::array<std::uint32_t, 8> _limbs{};
};

std::string Digits(Wide value) {
    // The loop below yields no digit for zero.
    if (value == 0) return "0";
    std::string text;
    while (value != 0) {
        text.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    }
    std::reverse(text.begin(), text.end());
    return text;
}

[[noreturn]] void FailParse(std::string_view text, const char* why) {
    throw Exception("Can't read decimal '" + Excerpt(text) + "': " + why);
}

}  // namespace

Decimal::Decimal(long long value) {
    _negative = value < 0;
    // Negating through unsigned keeps the most negative value defined.
    const unsigned long long magnitude =
        _negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    _low = magnitude;
}

Decimal::Decimal(unsigned long long value) : _low(value) {}

// Performs no range check: callers must pass a coefficient below 2^96 and a scale of 0 to
// MaxScale, as the casts would silently cut off more.
Decimal Decimal::FromParts(Wide coefficient, int scale, bool negative) {
    Decimal result;
    result._low = static_cast<std::uint64_t>(coefficient);
    result._high = static_cast<std::uint32_t>(coefficient >> 64);
    result._scale = static_cast<std::uint8_t>(scale);
    // Compare decides on the sign first, so a negative zero would sort below zero.
    result._negative = negative && coefficient != 0;
    return result;
}

Decimal Decimal::Parse(std::string_view text) {
    // JSON grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    std::size_t at = 0;
    const std::size_t size = text.size();
    const bool negative = at < size && text[at] == '-';
    if (negative) ++at;
    auto isDigit = [&](std::size_t i) { return i < size && text[i] >= '0' && text[i] <= '9'; };
    if (!isDigit(at)) FailParse(text, "not a number literal");

    std::string digits;
    // A single leading zero is not stored, so "0" leaves the digits empty, which is handled as
    // zero further down.
    if (text[at] == '0') {
        ++at;
        if (isDigit(at)) FailParse(text, "leading zeros are not allowed");
    } else {
        while (isDigit(at)) digits.push_back(text[at++]);
    }
    long long fractionDigits = 0;
    if (at < size && text[at] == '.') {
        ++at;
        if (!isDigit(at)) FailParse(text, "digits must follow the point");
        while (isDigit(at)) {
            digits.push_back(text[at++]);
            ++fractionDigits;
        }
    }
    long long exponent = 0;
    if (at < size && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negativeExponent = false;
        if (at < size && (text[at] == '+' || text[at] == '-')) negativeExponent = text[at++] == '-';
        if (!isDigit(at)) FailParse(text, "digits must follow the exponent mark");
        // Digits beyond the cap are still consumed, so the end-of-text check below keeps working.
        while (isDigit(at)) {
            // Anything this large is out of range for every non-zero value anyway.
            if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
            ++at;
        }
        if (negativeExponent) exponent = -exponent;
    }
    if (at != size) FailParse(text, "not a number literal");

    // "1.5e3" gives digits "15" and scale 1 - 3 = -2, which later becomes 15 * 10^2 = 1500 at
    // scale 0.
    long long scale = fractionDigits - exponent;
    const std::size_t firstSignificant = digits.find_first_not_of('0');
    // Zero has no significant digits to fit, so its scale is clamped instead of refused: "0.00"
    // keeps scale 2 and "0e-50" gets 28.
    if (firstSignificant == std::string::npos) {
        return FromParts(0, static_cast<int>(std::clamp<long long>(scale, 0, MaxScale)), false);
    }
    digits.erase(0, firstSignificant);
    // Trailing zeros after the point carry no value: drop them exactly when the number would
    // not fit otherwise ("79228162514264337593543950335.0", "100e-30").
    auto tooWide = [&] {
        // With leading zeros gone, strings of equal length compare in numeric order, so the width
        // is known before any arithmetic could overflow.
        if (digits.size() != 29) return digits.size() > 29;
        return digits > "79228162514264337593543950335";
    };
    // "100e-30" starts as "100" at scale 30 and ends as "1" at scale 28. The first digit is not
    // zero, so the string never runs empty.
    while (scale > 0 && digits.back() == '0' && (tooWide() || scale > MaxScale)) {
        digits.pop_back();
        --scale;
    }
    if (tooWide()) FailParse(text, "more than 96 bits of digits");
    if (scale > MaxScale) FailParse(text, "more than 28 digits after the point");
    Wide coefficient = 0;
    for (char digit : digits) coefficient = coefficient * 10 + static_cast<Wide>(digit - '0');
    if (scale < 0) {
        Wide scaled = 0;
        // Even a coefficient of 1 passes 96 bits at 10^29, so larger shifts are refused without
        // looping.
        if (scale < -MaxScale - 1 || !ScaleUp(coefficient, static_cast<int>(-scale), scaled))
            FailParse(text, "beyond the range of a decimal");
        coefficient = scaled;
        scale = 0;
    }
    return FromParts(coefficient, static_cast<int>(scale), negative);
}

std::string Decimal::ToString() const {
    std::string digits = Digits(Coefficient());
    if (_scale > 0) {
        // Pads so that a digit stands before the point: "5" at scale 3 becomes "0005", then
        // "0.005".
        if (digits.size() <= _scale) digits.insert(0, _scale - digits.size() + 1, '0');
        digits.insert(digits.size() - _scale, 1, '.');
    }
    if (_negative) digits.insert(0, 1, '-');
    return digits;
}

std::string Decimal::ToJsonString() const {
    std::string text = ToString();
    if (_scale == 0) text += ".0";
    return text;
}

double Decimal::ToDouble() const {
    const double magnitude = static_cast<double>(Coefficient()) / std::pow(10.0, _scale);
    return _negative ? -magnitude : magnitude;
}

Decimal Decimal::operator-() const { return FromParts(Coefficient(), _scale, !_negative); }

Decimal Decimal::operator+(const Decimal& other) const { return AddSigned(*this, other, false); }
Decimal Decimal::operator-(const Decimal& other) const { return AddSigned(*this, other, true); }

Decimal Decimal::AddSigned(const Decimal& a, const Decimal& b, bool negateB) {
    const int scale = std::max(a._scale, b._scale);
    // Subtraction is addition with the sign of b flipped, except that zero stays non-negative.
    const bool negativeB = negateB ? !b._negative && !b.IsZero() : b._negative;
    // Aligned to the larger scale, each magnitude is below 2^96 * 10^28 < 2^190: exact in 256 bits.
    auto align = [&](const Decimal& value) {
        Wide256 aligned(value.Coefficient());
        for (int i = value._scale; i < scale; ++i) aligned.MultiplyBy(10);
        return aligned;
    };
    Wide256 x = align(a);
    Wide256 y = align(b);
    bool negative = false;
    // Equal signs add magnitudes. Otherwise the smaller is taken from the larger, as Subtract
    // requires, and the larger gives the sign: 1.5 - 2.25 aligns to 150 and 225, giving 75 and so
    // -0.75.
    if (a._negative == negativeB) {
        x.Add(y);
        negative = a._negative;
    } else if (!x.Less(y)) {
        x.Subtract(y);
        negative = a._negative;
    } else {
        y.Subtract(x);
        x = y;
        negative = negativeB;
    }
    // Too wide for 96 bits: drop digits after the point, rounding once, half to even.
    int resultScale = scale;
    // A second pass happens only when rounding up turns 2^96 - 1 into 2^96, which needs one more
    // digit dropped.
    while (!x.FitsIn96Bits() && resultScale > 0) {
        unsigned remainder = x.DivideBy(10);
        --resultScale;
        bool sticky = false;
        while (!x.FitsIn96Bits() && resultScale > 0) {
            // Remembers whether a digit below the latest one was non-zero. Dropping 51 removes the
            // 1 first, so the 5 that follows counts as more than half.
            sticky = sticky || remainder != 0;
            remainder = x.DivideBy(10);
            --resultScale;
        }
        // An exact tie goes to the even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
        if (remainder > 5 || (remainder == 5 && (sticky || x.IsOdd()))) x.Add(Wide256(1));
    }
    // No digits are left after the point here, so the integer part itself is too large.
    if (!x.FitsIn96Bits()) {
        throw Exception("Decimal overflow: " + a.ToString() + (negateB ? " - " : " + ") + b.ToString() +
                        " does not fit");
    }
    return FromParts(x.Low(), resultScale, negative);
}

int Decimal::Compare(const Decimal& a, const Decimal& b) {
    // Enough on its own because zero is never negative.
    if (a._negative != b._negative) return a._negative ? -1 : 1;
    // Compare magnitudes at the common scale; a value that would pass 2^120 while being
    // aligned is larger than any unaligned coefficient.
    const int scale = std::max(a._scale, b._scale);
    Wide x = a.Coefficient();
    Wide y = b.Coefficient();
    int magnitudeOrder = 0;
    bool decided = false;
    // At most one of these two loops runs, since the common scale is that of one operand.
    // Multiplying a value of up to 2^120 by 10 stays below 2^124, within the 128 bits.
    for (int i = a._scale; i < scale && !decided; ++i) {
        if (x > (static_cast<Wide>(1) << 120)) {
            magnitudeOrder = 1;
            decided = true;
        } else {
            x *= 10;
        }
    }
    for (int i = b._scale; i < scale && !decided; ++i) {
        if (y > (static_cast<Wide>(1) << 120)) {
            magnitudeOrder = -1;
            decided = true;
        } else {
            y *= 10;
        }
    }
    if (!decided) magnitudeOrder = x < y ? -1 : (x > y ? 1 : 0);
    // Between two negative values the larger magnitude is the smaller number.
    return a._negative ? -magnitudeOrder : magnitudeOrder;
}

std::size_t Decimal::Hash() const {
    Wide coefficient = Coefficient();
    int scale = _scale;
    // Strips the scale down to a common form, so 5.50 (550 at scale 2) hashes as 55 at scale 1,
    // like 5.5. Zero ends at scale 0 whatever its scale was.
    while (scale > 0 && coefficient % 10 == 0) {
        coefficient /= 10;
        --scale;
    }
    std::size_t hash = std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(coefficient));
    auto mix = [&hash](std::size_t value) { hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2); };
    mix(static_cast<std::size_t>(coefficient >> 64));
    mix(static_cast<std::size_t>(scale));
    mix(_negative ? 1 : 0);
    return hash;
}

}  // namespace Engine
