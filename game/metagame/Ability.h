#pragma once

#include <memory>
#include <string>

#include "engine/reactive/ReactiveProperty.h"
#include "engine/tasks/Task.h"
#include "game/metagame/IReadOnlyAbility.h"

namespace Pellmar::MetaGame {

// An ability with a cooldown that counts up once per frame after each activation. The
// countdown is a fire-and-forget flow on the runtime's scheduler; it ends quietly if the
// ability is destroyed first.
class Ability final : public IAbility {
public:
    // Ready at once (elapsed = cooldown). Throws Engine::Exception when `config.Id` names no
    // AbilityType.
    Ability(const Configs::AbilityConfig& config, int initialLevel);
    Ability(const Ability&) = delete;
    Ability& operator=(const Ability&) = delete;

    void Reload() override;
    void Upgrade(int levels) override;
    void UpdateLevel(int level) override;

    const std::string& Id() const override { return _id; }
    MetaGame::AbilityType AbilityType() const override { return _abilityType; }
    const Configs::AbilityConfig* Config() const override { return nullptr; }
    const Engine::IReadOnlyReactiveProperty<float>& Cooldown() const override { return _cooldown; }
    const Engine::IReadOnlyReactiveProperty<float>& ElapsedCooldown() const override { return _elapsedCooldown; }
    const Engine::IReadOnlyReactiveProperty<int>& Level() const override { return _level; }
    bool IsReady() const override;
    AbilityEventView& Activated() override { return _activated; }
    AbilityEventView& CooldownElapsed() override { return _cooldownElapsed; }
    void OnAbilityAttached() override;
    void Activate() override;

private:
    Engine::Task<> Countdown(std::weak_ptr<const bool> alive);
    void StartCountdown();

    const std::string _id;
    const MetaGame::AbilityType _abilityType;
    AbilityEvent _activated;
    AbilityEvent _cooldownElapsed;
    Engine::ReactiveProperty<float> _cooldown;
    Engine::ReactiveProperty<float> _elapsedCooldown;
    Engine::ReactiveProperty<int> _level;
    // Expires with the ability, so a countdown still waiting for a frame never touches it.
    std::shared_ptr<const bool> _alive = std::make_shared<const bool>(true);
};

}  // namespace Pellmar::MetaGame
