/*
 * Registers the five fields of a sprite animator state in the engine's field table, pairing each
 * member with the name it goes by there.
 */
#include "engine/animation/AnimatorState.h"

#include "engine/animation/AnimationFields.h"
#include "engine/scene/FieldCodecs.h"

namespace Engine {

void AnimatorState::DescribeFields(FieldTable<AnimatorState> fields) {
    fields.Add("Name", &AnimatorState::Name)
        .Add("Frames", &AnimatorState::Frames)
        .Add("FrameRate", &AnimatorState::FrameRate)
        .Add("Mode", &AnimatorState::Mode)
        .Add("Next", &AnimatorState::Next);
}

}  // namespace Engine
