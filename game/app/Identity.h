#pragma once

#include "engine/host/GameIdentity.h"

namespace Pellmar {

// The game's names and folders for its host: what main() gives the engine, and what tests
// that read the shipped resources point their runtimes at (BuildResources).
const Engine::GameIdentity& Identity();

}  // namespace Pellmar
