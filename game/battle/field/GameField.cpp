/*
 * Tests a unit's centre against the battle zone, first ruling out a vanished zone or a centre
 * request nobody answers.
 */
#include "game/battle/field/GameField.h"

namespace Pellmar::GamePlay {

bool GameField::IsInBattleZone(const Unit& unit) const {
    const Engine::BoxCollider2D* zone = _battleZone.TryGet();
    if (zone == nullptr || unit.ViewModel->CenterRequested().Empty()) return false;
    return zone->WorldBounds().Contains(unit.ViewModel->Center());
}

}  // namespace Pellmar::GamePlay
