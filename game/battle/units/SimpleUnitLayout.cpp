#include "game/battle/units/SimpleUnitLayout.h"

#include "engine/scene/FieldCodecs.h"
#include "game/battle/units/EngineAnimatorAdapter.h"

namespace Pellmar::GamePlay {

void SimpleUnitLayout::DescribeFields(Engine::FieldTable<SimpleUnitLayout> fields) {
    UnitLayout::DescribeFields(fields);
    fields.Add("EngineAnimator", &SimpleUnitLayout::_engineAnimator);
}

Engine::Task<> SimpleUnitLayout::OnInitializeInternal() {
    // A pooled layout serves unit after unit: its adapter is made again only for another animator.
    if (!_animator || _adapted.Identity() != _engineAnimator.Identity()) {
        _animator = std::make_unique<EngineAnimatorAdapter>(_engineAnimator);
        _adapted = _engineAnimator;
    }
    co_return;
}

}  // namespace Pellmar::GamePlay
