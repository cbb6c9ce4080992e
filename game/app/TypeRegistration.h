#pragma once

#include "engine/types/TypeRegistry.h"

namespace Pellmar {

// Lists every class the game finds through the type registry, in the one fixed order that all
// registry queries answer in (bases and interfaces before the types that name them). New
// discoverable classes (ability scenarios, widgets, ...) are added here.
void RegisterGameTypes(Engine::TypeRegistry& registry);

}  // namespace Pellmar
