#pragma once

#include "engine/core/Runtime.h"
#include "engine/files/DurableWriter.h"

namespace Support {

// Saves are written on the writer's thread: a test that reads a save file after an update
// calls this first, so what it reads is what the game handed over.
inline void WaitForSaves() {
    if (auto* writer = Engine::Runtime::Current().FindService<Engine::DurableWriter>()) writer->WaitUntilDurable();
}

}  // namespace Support
