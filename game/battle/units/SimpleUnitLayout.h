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
    // Puts a new adapter over EngineAnimator in place of the last use's; completes at once.
    Engine::Task<> OnInitializeInternal() override;

private:
    Engine::ObjectRef<Engine::Animator> _engineAnimator;
    std::unique_ptr<IAnimator> _animator;
};

}  // namespace Pellmar::GamePlay
