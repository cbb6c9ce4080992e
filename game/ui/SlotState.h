#pragma once

namespace Pellmar::UI {

// What an ability slot shows (AbilitySlotWidget::SlotState); not the model's slot state.
enum class SlotState {
    Locked = 0,  // the model slot is locked
    Empty = 1,   // unlocked, holding no ability
    Filled = 2,  // unlocked, holding an ability
};

}  // namespace Pellmar::UI
