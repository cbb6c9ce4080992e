#pragma once

#include "engine/animation/Animator.h"
#include "engine/scene/ObjectRef.h"
#include "game/battle/IAnimator.h"

namespace Pellmar::GamePlay {

// Plays states on the engine's sprite-frame animator. An unknown state is the animator's
// business (it logs a warning). Playing after the animator is destroyed throws Engine::Exception.
class EngineAnimatorAdapter final : public IAnimator {
public:
    explicit EngineAnimatorAdapter(Engine::ObjectRef<Engine::Animator> animator);

    void Play(const std::string& name) override;
    void Play(const std::string& name, int layer, float normalizedTime) override;

private:
    Engine::Animator& Target() const;

    const Engine::ObjectRef<Engine::Animator> _animator;
};

}  // namespace Pellmar::GamePlay
