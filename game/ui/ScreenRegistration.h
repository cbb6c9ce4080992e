#pragma once

namespace Pellmar::UI {

// Registers the battle screen's layouts and view-data assets, so files can name them. Call
// before a file that names them is loaded.
void RegisterScreenTypes();

}  // namespace Pellmar::UI
