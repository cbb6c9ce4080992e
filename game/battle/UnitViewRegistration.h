#pragma once

namespace Pellmar::GamePlay {

// Registers the unit and bullet layout components, so templates can name them
// ("Pellmar.GamePlay.SimpleUnitLayout", "Pellmar.GamePlay.SpriterUnitLayout",
// "Pellmar.GamePlay.BulletLayout"). Call before the first template is loaded; repeats do nothing.
void RegisterUnitViewTypes();

}  // namespace Pellmar::GamePlay
