#pragma once

namespace Pellmar::GamePlay {

// Registers the battle scene's component and asset types (the battle, the background, the
// bundles) so scene and asset files can name them. Call once before loading any.
void RegisterBattleSceneTypes();

}  // namespace Pellmar::GamePlay
