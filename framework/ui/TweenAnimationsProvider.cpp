/*
 * Turns the tween components listed in the editor into UI animations that can be awaited. The
 * serialized wrappers are the source data; the first request for animations copies them into
 * shared objects, and later requests reuse those. Playing a wrapper resolves its tween at that
 * moment and then waits on the tween's step-completion event through TweenExtensions.
 */
#include "framework/ui/TweenAnimationsProvider.h"

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"
#include "framework/ui/TweenExtensions.h"

namespace Orvelt::UISystem {

namespace {

// Resolves the reference on each play, so a tween destroyed since loading is caught as well as one
// that was not set.
Engine::TweenAnimation& Require(const Engine::ObjectRef<Engine::TweenAnimation>& animation, const std::string& id) {
    Engine::TweenAnimation* found = animation.TryGet();
    if (found == nullptr) throw Engine::Exception("The animation '" + id + "' has no tween animation to play.");
    return *found;
}

}  // namespace

void TweenAnimationsProvider::TweenAnimationWrapper::DescribeFields(Engine::FieldTable<TweenAnimationWrapper> fields) {
    fields.Add("Id", &TweenAnimationWrapper::_id)
        .Add("Animation", &TweenAnimationWrapper::_animation)
        .Add("Category", &TweenAnimationWrapper::_category);
}

Engine::Task<> TweenAnimationsProvider::TweenAnimationWrapper::Play() {
    // Require throws inside the coroutine, so a missing tween surfaces as a failed task; false
    // lets the tween run instead of completing it at once.
    co_await Orvelt::TweenExtensions::PlayAsTask(Require(_animation, _id), false);
}

Engine::Task<> TweenAnimationsProvider::TweenAnimationWrapper::PlayBackwards() {
    co_await Orvelt::TweenExtensions::PlayBackwardsAsTask(Require(_animation, _id), false);
}

void TweenAnimationsProvider::DescribeFields(Engine::FieldTable<TweenAnimationsProvider> fields) {
    fields.Add("AnimationsWrappers", &TweenAnimationsProvider::AnimationsWrappers);
}

std::vector<std::shared_ptr<IUIAnimation>> TweenAnimationsProvider::Animations() {
    // The editor's list never changes after loading, so one shared copy of each wrapper serves.
    if (!_built) {
        // A flag rather than an emptiness test, so a provider with no wrappers also counts as
        // built.
        _built = true;
        _animations.reserve(AnimationsWrappers.size());
        for (const auto& wrapper : AnimationsWrappers)
            _animations.push_back(std::make_shared<TweenAnimationWrapper>(wrapper));
    }
    // The vector is copied but its pointers are shared, so callers may reorder their list without
    // affecting this one.
    return _animations;
}

void TweenAnimationsProvider::Awake() {
    for (const auto& wrapper : AnimationsWrappers) {
        const Engine::TweenAnimation* tween = wrapper.Animation().TryGet();
        // A missing tween is tolerated here, logged as "(none)" with autoplay False; only playing
        // it fails.
        const std::string name = tween != nullptr ? tween->GetGameObject().Name() : std::string("(none)");
        const bool autoplay = tween != nullptr && tween->Autoplay;
        Engine::Log::Info("animation: " + name + " has autoplay: " + (autoplay ? "True" : "False"));
    }
}

}  // namespace Orvelt::UISystem
