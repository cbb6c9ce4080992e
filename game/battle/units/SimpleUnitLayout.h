#pragma once

#include <memory>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/scene/ObjectRef.h"
#include "game/battle/units/UnitLayout.h"

namespace Pellmar::GamePlay {

// A unit picture animated by the engine's sprite-frame animator.
class SimpleUnitLayout final : public UnitLayout {
public:
    static constexpr std::string_view SerializedName = "Pellmar.GamePlay.SimpleUnitLayout";
    static void DescribeFields(Engine::FieldTable<SimpleUnitLayout> fields);

    // The animator of the unit's picture.
    Engine::Animator* EngineAnimator() const { return _engineAnimator.TryGet(); }

    IAnimator* Animator() const override { return _animator.get(); }

protected:
    // Puts an adapter over EngineAnimator in place of the last use's (the last use's own when it
    // was made over the same animator: the adapter keeps nothing else); completes at once.
    Engine::Task<> OnInitializeInternal() override;

private:
    Engine::ObjectRef<Engine::Animator> _engineAnimator;
    std::unique_ptr<IAnimator> _animator;
    // The animator _animator was made over.
    Engine::ObjectRef<Engine::Animator> _adapted;
};

}  // namespace Pellmar::GamePlay
