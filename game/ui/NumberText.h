#pragma once

#include <string>
#include <string_view>

#include "engine/core/Decimal.h"

namespace Pellmar::UI {

// Number texts of the battle screen, the same in every locale: '.' as the point, no digit
// grouping, no rounding beyond what the type holds.

// Plain decimal digits ("-1", "12").
std::string ToText(int value);
// The shortest form with up to 7 significant digits, trailing zeros dropped ("10", "1.5",
// "0.05", "1.8"); a non-finite value as "NaN", "Infinity" or "-Infinity".
std::string ToText(float value);
// Every digit the amount holds, at its own scale ("5", "15.0", "0.05").
std::string ToText(const Engine::Decimal& value);

// `format` with its first "{0}" replaced by `argument` (no "{0}": the format as it is).
std::string FormatText(std::string_view format, std::string_view argument);

}  // namespace Pellmar::UI
