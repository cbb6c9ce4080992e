#pragma once

#include <cstdint>

namespace Orvelt::UISystem {

// Where a widget is in its life. Only the UI service sets it; any state may follow any other.
enum class UIWidgetState : std::int32_t {
    Creating = 0,
    Created = 1,
    Opening = 2,
    Open = 3,
    Closing = 4,
    Closed = 5,
    Showing = 6,
    Hiding = 7,
    Hidden = 8,
};

// The state's name ("Open"), for messages and test output.
const char* ToString(UIWidgetState state);

}  // namespace Orvelt::UISystem
