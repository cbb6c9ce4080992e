#pragma once

namespace Pellmar::MVVM {

// Registers the view framework's component types and the game's view asset types (layout
// storages) so template and asset files can name them. Call once before loading any.
void RegisterViewTypes();

}  // namespace Pellmar::MVVM
