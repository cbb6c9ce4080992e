#pragma once

namespace Pellmar::MetaGame {

// Whether a slot of a container may hold content.
enum class SlotState { Locked = 0, Unlocked = 1 };

}  // namespace Pellmar::MetaGame
