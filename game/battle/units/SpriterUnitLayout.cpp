/*
 * Builds the adapter through which a unit's states play on a skeleton. Initialisation checks the
 * reference, waits for the skeleton's animator, then either keeps the adapter it has or builds a
 * name map and a new one. _animator, _adaptedSkeleton and _adaptedPairs describe one adapter and
 * must change together, because AdaptedTo decides from them whether it can be kept.
 */
#include "game/battle/units/SpriterUnitLayout.h"

#include <map>

#include "engine/core/Exception.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaitables.h"
#include "game/battle/units/SpriterAnimationAdapter.h"

namespace Pellmar::GamePlay {

void SpriterUnitLayout::AnimationsNamesPair::DescribeFields(Engine::FieldTable<AnimationsNamesPair> fields) {
    fields.Add("Name", &AnimationsNamesPair::Name).Add("AnimatorName", &AnimationsNamesPair::AnimatorName);
}

void SpriterUnitLayout::DescribeFields(Engine::FieldTable<SpriterUnitLayout> fields) {
    UnitLayout::DescribeFields(fields);
    fields.Add("SpriterBehaviour", &SpriterUnitLayout::_spriterBehaviour)
        .Add("AnimationsNamesPairs", &SpriterUnitLayout::_animationsNamesPairs);
}

Engine::Task<> SpriterUnitLayout::OnInitializeInternal() {
    // The flow outlives nothing it reads: after every wait it checks that the layout and its
    // skeleton still exist before touching them.
    const Engine::ObjectRef<SpriterUnitLayout> self(this);
    // Taken before the first wait, because the message about a destroyed layout needs it when the
    // layout can no longer be asked.
    const std::string name = GetGameObject().Name();
    if (_spriterBehaviour.IsEmpty())
        throw Engine::Exception("The skeletal unit layout on '" + name + "' has no SpriterBehaviour set.");
    const Engine::ObjectRef<Engine::SkeletonAnimation> skeleton = _spriterBehaviour;
    // `waited` counts finished waits: an animator that is already there costs no frame, and with a
    // limit of 300 the throw comes at the 301st look, after 300 frames.
    for (int waited = 0; skeleton.Get().Animator() == nullptr; ++waited) {
        if (waited == AnimatorWaitFrameLimit)
            throw Engine::Exception("The skeleton of the unit layout on '" + name + "' made no animator within " +
                                    std::to_string(AnimatorWaitFrameLimit) +
                                    " frames: is the picture placed in an active part of the scene, and does its "
                                    "data file \"" +
                                    skeleton.Get().Data + "\" load?");
        co_await Engine::NextFrame();
        if (!self.Exists())
            throw Engine::Exception("The unit layout '" + name + "' was destroyed while waiting for its skeleton.");
    }

    // A pooled layout serves unit after unit: the adapter is made again only when what it was
    // made over has changed.
    if (AdaptedTo(skeleton)) co_return;
    std::map<std::string, std::string> animationsMap;
    for (const AnimationsNamesPair& pair : _animationsNamesPairs) {
        // emplace refuses a second "Idle" instead of overwriting the first. The throw comes before
        // any member is changed, so an earlier adapter and its records still match.
        if (!animationsMap.emplace(pair.Name, pair.AnimatorName).second)
            throw Engine::Exception("The skeletal unit layout on '" + name + "' lists the animation name \"" +
                                    pair.Name + "\" twice.");
    }
    _animator = std::make_unique<SpriterAnimationAdapter>(skeleton, std::move(animationsMap));
    _adaptedSkeleton = skeleton;
    _adaptedPairs = _animationsNamesPairs;
}

bool SpriterUnitLayout::AdaptedTo(const Engine::ObjectRef<Engine::SkeletonAnimation>& skeleton) const {
    // The pairs are compared in order, so the same pairs listed in another order count as a change
    // and cause a rebuild.
    return _animator && _adaptedSkeleton.Identity() == skeleton.Identity() && _adaptedPairs == _animationsNamesPairs;
}

}  // namespace Pellmar::GamePlay
