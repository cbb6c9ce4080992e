#pragma once

namespace Pellmar::GamePlay {

class IGameField;

// What the battle tells the ability runner: which field the current fight is on, and when the
// fight is over. The field outlives every fight.
class IAbilityRunner {
public:
    virtual ~IAbilityRunner() = default;

    virtual void OnBattleStart(IGameField& gameField) = 0;
    virtual void OnBattleComplete() = 0;
};

}  // namespace Pellmar::GamePlay
