#pragma once

namespace Pellmar::GamePlay {

// Registers every component and asset type the battle's files name: the unit and bullet
// layouts ("Pellmar.GamePlay.SimpleUnitLayout", "Pellmar.GamePlay.SpriterUnitLayout",
// "Pellmar.GamePlay.BulletLayout"), the background, both battles and their bundles, the slots
// and parties. Call before the first scene or template loads; repeats do nothing.
void RegisterBattleTypes();

}  // namespace Pellmar::GamePlay
