#pragma once

#include "engine/tasks/Task.h"
#include "engine/tweens/TweenAnimation.h"

namespace Orvelt::TweenExtensions {

// Plays `animation` forwards (or backwards) and completes on its first step completion after
// the call; with `instantCompletion` the tween is completed at once, so the task is complete on
// return. Switches the component's step-completion event on (it stays on). The task fails when
// the component is destroyed before it signals.
Engine::Task<> PlayAsTask(Engine::TweenAnimation& animation, bool instantCompletion);
Engine::Task<> PlayBackwardsAsTask(Engine::TweenAnimation& animation, bool instantCompletion);

}  // namespace Orvelt::TweenExtensions
