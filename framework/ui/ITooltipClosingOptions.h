#pragma once

#include <cstdint>

namespace Orvelt::UISystem {

// Bit flags: which closing conditions a tooltip gets (ITooltip::ClosingOptions).
enum class TooltipClosingOptions : std::int32_t {
    None = 0,
    // A click on another widget's layout or on the background.
    MisClick = 1,
    // A click on the tooltip's own layout.
    TooltipClick = 2,
    // The tooltip's Time has run out.
    Timer = 4,
};

constexpr TooltipClosingOptions operator|(TooltipClosingOptions a, TooltipClosingOptions b) {
    return static_cast<TooltipClosingOptions>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr TooltipClosingOptions operator&(TooltipClosingOptions a, TooltipClosingOptions b) {
    return static_cast<TooltipClosingOptions>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
// True when `options` has every flag of `flag`.
constexpr bool HasFlag(TooltipClosingOptions options, TooltipClosingOptions flag) { return (options & flag) == flag; }

}  // namespace Orvelt::UISystem
