#pragma once

namespace Pellmar::GamePlay {

// Registers the battle's component types (slots, parties) so scene and template files can name
// them. Call once before loading any.
void RegisterBattleTypes();

}  // namespace Pellmar::GamePlay
