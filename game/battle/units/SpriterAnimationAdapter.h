#pragma once

#include <map>
#include <string>

#include "engine/animation/SkeletonAnimation.h"
#include "engine/scene/ObjectRef.h"
#include "game/battle/IAnimator.h"

namespace Pellmar::GamePlay {

// Plays logical states on a skeleton: each name is looked up in the map and the skeleton plays
// the animation found. A name missing from the map throws Engine::Exception naming it, and so
// does an animation the skeleton lacks.
class SpriterAnimationAdapter final : public IAnimator {
public:
    // `animator` is the skeleton component, which must already have its animator.
    SpriterAnimationAdapter(Engine::ObjectRef<Engine::SkeletonAnimation> animator,
                            std::map<std::string, std::string> animationsMap);

    void Play(const std::string& name) override;
    // The skeleton has one track, so `layer` is not used; the animation starts at `normalizedTime`.
    void Play(const std::string& name, int layer, float normalizedTime) override;

private:
    const std::string& AnimationOf(const std::string& name) const;
    Engine::SkeletonAnimator& Animator() const;

    const Engine::ObjectRef<Engine::SkeletonAnimation> _animator;
    const std::map<std::string, std::string> _animationsMap;
};

}  // namespace Pellmar::GamePlay
