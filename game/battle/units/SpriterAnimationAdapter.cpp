/*
 * Plays a unit's logical states on a skeleton. Both Play overloads translate the name through
 * AnimationOf and fetch the skeleton's animator through Animator on each call. The constructor
 * checks nothing, so an empty reference or a missing animator shows up as an exception at the
 * first Play.
 */
#include "game/battle/units/SpriterAnimationAdapter.h"

#include "engine/core/Exception.h"

namespace Pellmar::GamePlay {

SpriterAnimationAdapter::SpriterAnimationAdapter(Engine::ObjectRef<Engine::SkeletonAnimation> animator,
                                                 std::map<std::string, std::string> animationsMap)
    : _animator(std::move(animator)), _animationsMap(std::move(animationsMap)) {}

void SpriterAnimationAdapter::Play(const std::string& name) { Animator().Play(AnimationOf(name)); }

void SpriterAnimationAdapter::Play(const std::string& name, int /*layer*/, float normalizedTime) {
    Animator().Play(AnimationOf(name), normalizedTime);
}

const std::string& SpriterAnimationAdapter::AnimationOf(const std::string& name) const {
    const auto found = _animationsMap.find(name);
    if (found == _animationsMap.end())
        throw Engine::Exception("The skeleton's animation names have no entry for the state \"" + name + "\".");
    // The reference points into _animationsMap, which is const, so it stays valid for as long as
    // the adapter lives.
    return found->second;
}

Engine::SkeletonAnimator& SpriterAnimationAdapter::Animator() const {
    if (_animator.IsEmpty()) throw Engine::Exception("The skeleton adapter has no skeleton animation.");
    Engine::SkeletonAnimator* animator = _animator.Get().Animator();
    if (animator == nullptr) throw Engine::Exception("The skeleton animation has no animator yet.");
    return *animator;
}

}  // namespace Pellmar::GamePlay
