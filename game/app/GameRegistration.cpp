/*
 * Gathers the registration calls in one place; they overlap, as RegisterApplication already
 * registers the UI components and battle types.
 */
#include "game/app/GameRegistration.h"

#include "engine/ui/Registration.h"
#include "game/app/ApplicationEntry.h"
#include "game/battle/BattleRegistration.h"
#include "game/ui/ScreenRegistration.h"

namespace Pellmar {

void RegisterGame() {
    Engine::UI::RegisterComponents();
    RegisterApplication();
    GamePlay::RegisterBattleTypes();
    UI::RegisterScreenTypes();
}

}  // namespace Pellmar
