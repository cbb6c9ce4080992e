/*
 * Passes each public start-up phase on to its protected hook.
 */
#include "game/app/SceneEntry.h"

namespace Pellmar {

Engine::Task<> SceneEntry::ResolveConfigs() { co_await OnResolveConfigs(); }

Engine::Task<> SceneEntry::Initialize() { co_await OnInitialize(); }

}  // namespace Pellmar
