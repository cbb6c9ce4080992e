#include "framework/ui/TweenExtensions.h"

#include <exception>
#include <memory>

#include "engine/scene/ObjectRef.h"
#include "engine/tasks/CompletionSource.h"

namespace Orvelt::TweenExtensions {

namespace {

Engine::Task<> Play(Engine::TweenAnimation& animation, bool instantCompletion, bool forwards) {
    // Only the callback owns the source: when the component (and its event) goes before it
    // signals, the source goes too and fails the wait instead of leaving it hanging.
    auto source = std::make_shared<Engine::CompletionSource<>>();
    Engine::Task<> completed = source->Task();
    animation.HasOnStepComplete = true;
    const Engine::EventHandlerId callback =
        animation.OnStepComplete().Add([source = std::move(source)] { source->TrySetResult(); });
    const Engine::ObjectRef<Engine::TweenAnimation> played(animation);

    if (forwards) {
        animation.PlayForward();
    } else {
        animation.PlayBackwards();
    }
    if (instantCompletion) animation.Complete();
    bool signalled = false;
    std::exception_ptr failure;
    try {
        co_await std::move(completed);
        signalled = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // Only a signalled play removes its callback: a failed one failed because the component and
    // its event are being destroyed.
    if (!signalled) std::rethrow_exception(failure);
    if (Engine::TweenAnimation* alive = played.TryGet()) alive->OnStepComplete().Remove(callback);
}

}  // namespace

Engine::Task<> PlayAsTask(Engine::TweenAnimation& animation, bool instantCompletion) {
    return Play(animation, instantCompletion, true);
}

Engine::Task<> PlayBackwardsAsTask(Engine::TweenAnimation& animation, bool instantCompletion) {
    return Play(animation, instantCompletion, false);
}

}  // namespace Orvelt::TweenExtensions
