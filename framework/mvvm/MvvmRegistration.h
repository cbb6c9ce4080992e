#pragma once

namespace Orvelt::MVVM {

// Registers the view framework's component types so template files can name them. Call once
// before loading templates; repeats are harmless.
void RegisterComponentTypes();

}  // namespace Orvelt::MVVM
