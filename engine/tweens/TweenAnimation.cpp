/*
 * Drives a move, scale or fade of its game object from a start value captured once to a configured
 * end. Play registers the component with the Tweens service; while playing, a Tick advances a
 * linear position between 0 and 1, which Apply eases and writes to the transform or the fadable
 * component. Direction only changes which way the position runs, so playing backwards retraces the
 * same curve to the captured start.
 */
#include "engine/tweens/TweenAnimation.h"

#include <algorithm>

#include "engine/animation/AnimationFields.h"
#include "engine/core/Runtime.h"
#include "engine/render/Fadable.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {
IFadable* FadableOf(const GameObject& object) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        if (auto* fadable = dynamic_cast<IFadable*>(&object.ComponentAt(i))) return fadable;
    }
    return nullptr;
}
}  // namespace

void TweenAnimation::DescribeFields(FieldTable<TweenAnimation> fields) {
    fields.Add("Kind", &TweenAnimation::Kind)
        .Add("Duration", &TweenAnimation::Duration)
        .Add("Ease", &TweenAnimation::EaseType)
        .Add("Autoplay", &TweenAnimation::Autoplay)
        .Add("EndValue", &TweenAnimation::EndValue)
        .Add("IsRelative", &TweenAnimation::IsRelative)
        .Add("EndAlpha", &TweenAnimation::EndAlpha)
        .Add("HasOnStepComplete", &TweenAnimation::HasOnStepComplete);
}

void TweenAnimation::Awake() {
    Capture();
    if (Autoplay) PlayForward();
}

void TweenAnimation::Capture() {
    // Later calls keep the first start value: reading it again in mid-tween would make a
    // half-moved state the start, and a relative end would drift.
    if (_captured) return;
    _captured = true;
    const Transform& transform = GetTransform();
    switch (Kind) {
        case TweenAnimationKind::Move: _startVector = transform.LocalPosition(); break;
        case TweenAnimationKind::Scale: _startVector = transform.LocalScale(); break;
        case TweenAnimationKind::Fade:
            if (const IFadable* fadable = FadableOf(GetGameObject())) _startAlpha = fadable->Alpha();
            break;
    }
}

void TweenAnimation::Apply() {
    const float eased = Evaluate(EaseType, _position);
    Transform& transform = GetTransform();
    switch (Kind) {
        case TweenAnimationKind::Move: {
            const Vector3 end = IsRelative ? _startVector + EndValue : EndValue;
            // Writing the end itself keeps interpolation rounding out of the final value. Relative
            // example: start x 2 and EndValue x 3 end at 5, and eased 0.5 gives 3.5.
            transform.SetLocalPosition(_position >= 1.0f ? end : _startVector + (end - _startVector) * eased);
            break;
        }
        case TweenAnimationKind::Scale: {
            const Vector3 end = IsRelative ? _startVector + EndValue : EndValue;
            transform.SetLocalScale(_position >= 1.0f ? end : _startVector + (end - _startVector) * eased);
            break;
        }
        case TweenAnimationKind::Fade:
            if (IFadable* fadable = FadableOf(GetGameObject())) {
                fadable->SetAlpha(_position >= 1.0f ? EndAlpha : _startAlpha + (EndAlpha - _startAlpha) * eased);
            }
            break;
    }
}

// Leaves the position alone, so reversing at 0.4 runs back from 0.4 without a jump.
void TweenAnimation::Play(int direction) {
    Capture();
    _direction = direction;
    _playing = true;
    Runtime::Current().Service<Tweens>().AddTicker(*this);
}

void TweenAnimation::PlayForward() { Play(1); }
void TweenAnimation::PlayBackwards() { Play(-1); }

void TweenAnimation::Complete() {
    Capture();
    _position = _direction > 0 ? 1.0f : 0.0f;
    _playing = false;
    Apply();
    Signal();
}

void TweenAnimation::Tick(float deltaTime) {
    if (!_playing) return;
    // Duration 2 and deltaTime 0.5 give a step of 0.25; a Duration of zero or less finishes in one
    // tick.
    const float step = Duration > 0.0f ? deltaTime / Duration : 1.0f;
    _position = std::clamp(_position + static_cast<float>(_direction) * step, 0.0f, 1.0f);
    const bool ended = _direction > 0 ? _position >= 1.0f : _position <= 0.0f;
    Apply();
    if (ended) {
        // Cleared before the signal, so a Play called while the signal is raised stays in force.
        _playing = false;
        Signal();
    }
}

void TweenAnimation::Signal() {
    if (HasOnStepComplete) _onStepComplete.Raise();
}

}  // namespace Engine
