/*
 * Hands the three layout classes to the engine's component registration, the step that must come
 * before a template can name one.
 */
#include "game/battle/UnitViewRegistration.h"

#include "engine/scene/ComponentType.h"
#include "game/battle/BulletLayout.h"
#include "game/battle/SimpleUnitLayout.h"
#include "game/battle/SpriterUnitLayout.h"

namespace Pellmar::GamePlay {

void RegisterUnitViewTypes() {
    Engine::RegisterComponent<SimpleUnitLayout>();
    Engine::RegisterComponent<SpriterUnitLayout>();
    Engine::RegisterComponent<BulletLayout>();
}

}  // namespace Pellmar::GamePlay
