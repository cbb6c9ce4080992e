/*
 * Registers GroupLayout with the engine, the one component type handled here.
 */
#include "framework/mvvm/MvvmRegistration.h"

#include "engine/scene/ComponentType.h"
#include "framework/mvvm/GroupLayout.h"

namespace Orvelt::MVVM {

void RegisterComponentTypes() { Engine::RegisterComponent<GroupLayout>(); }

}  // namespace Orvelt::MVVM
