#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/SkeletonAnimation.h"
#include "engine/scene/ObjectRef.h"
#include "game/battle/units/UnitLayout.h"

namespace Pellmar::GamePlay {

// A unit picture animated by a skeleton. Its logical states ("Idle", "Run", "Attack", "Die")
// map to the skeleton's animation names through AnimationsNamesPairs.
class SpriterUnitLayout final : public UnitLayout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.GamePlay.SpriterUnitLayout";

    // One state: the name the view plays and the skeleton's animation for it.
    struct AnimationsNamesPair {
        std::string Name;
        std::string AnimatorName;
        static void DescribeFields(Engine::FieldTable<AnimationsNamesPair> fields);
        bool operator==(const AnimationsNamesPair&) const = default;
    };

    // How many frames the initialisation waits for the skeleton to make its animator (it does
    // so when its object starts, the frame after the picture is placed in the scene).
    static constexpr int AnimatorWaitFrameLimit = 300;

    static void DescribeFields(Engine::FieldTable<SpriterUnitLayout> fields);

    Engine::SkeletonAnimation* SpriterBehaviour() const { return _spriterBehaviour.TryGet(); }
    const std::vector<AnimationsNamesPair>& AnimationsNamesPairs() const { return _animationsNamesPairs; }

    IAnimator* Animator() const override { return _animator.get(); }

protected:
    // Waits frame by frame for the skeleton's animator, then puts a new adapter with a fresh
    // name map in place of the last use's (keeps the last use's when it was made over the same
    // skeleton and names: the adapter keeps nothing else). Fails with Engine::Exception when there is no
    // skeleton, when it has made no animator within AnimatorWaitFrameLimit frames, when the
    // layout is destroyed meanwhile, or when a Name is listed twice.
    Engine::Task<> OnInitializeInternal() override;

private:
    Engine::ObjectRef<Engine::SkeletonAnimation> _spriterBehaviour;
    std::vector<AnimationsNamesPair> _animationsNamesPairs;
    std::unique_ptr<IAnimator> _animator;
    // The skeleton and names _animator was made over.
    Engine::ObjectRef<Engine::SkeletonAnimation> _adaptedSkeleton;
    std::vector<AnimationsNamesPair> _adaptedPairs;

    bool AdaptedTo(const Engine::ObjectRef<Engine::SkeletonAnimation>& skeleton) const;
};

}  // namespace Pellmar::GamePlay
