#pragma once

#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "game/app/Identity.h"

namespace Support {

// A runtime that reads the game's shipped resources, as the game's host points its own.
struct GameRuntime : Engine::Runtime {
    GameRuntime() { Service<Engine::Resources>().SetRoot(Pellmar::Identity().BuildResources); }
};

}  // namespace Support
