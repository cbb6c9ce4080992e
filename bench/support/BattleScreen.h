#pragma once

#include <stdexcept>

#include "engine/di/DiContainer.h"
#include "framework/ui/IUIService.h"
#include "game/ui/ScreenLayouts.h"
#include "tests/support/BattleWorld.h"

namespace Bench {

// Closes the screen the battle opened and takes its layout out of the scene, leaving the field
// alone: the same world as builds had before there was a battle screen. Throws when the battle
// opened none.
inline void CloseBattleScreen(Support::BattleWorld& world) {
    auto* layout = world.Scene().FindFirstObjectOfType<Pellmar::UI::BattleScreenLayout>();
    if (layout == nullptr) throw std::runtime_error("the battle opened no screen");
    auto service = Engine::DiContainer::Project().Resolve<Orvelt::UISystem::IUIService>();
    service->CloseAll();
    world.Scene().Destroy(layout->GetGameObject());
    world.Step();
}

}  // namespace Bench
