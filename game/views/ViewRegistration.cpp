/*
 * Registers the framework's component types, then the game's LayoutStorage as an asset type, and
 * keeps no state of its own.
 */
#include "game/views/ViewRegistration.h"

#include "engine/resources/Asset.h"
#include "framework/mvvm/MvvmRegistration.h"
#include "game/views/LayoutStorage.h"

namespace Pellmar::MVVM {

void RegisterViewTypes() {
    Orvelt::MVVM::RegisterComponentTypes();
    Engine::RegisterAsset<LayoutStorage>();
}

}  // namespace Pellmar::MVVM
