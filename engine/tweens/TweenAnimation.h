#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/math/Vector3.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/tweens/Ease.h"
#include "engine/tweens/Tweens.h"

namespace Engine {

// What a tween animation changes on its object.
enum class TweenAnimationKind : std::uint8_t {
    Move,   // local position
    Scale,  // local scale
    Fade,   // opacity of the object's sprite or label (the first IFadable component)
};

// A tween set up in data: it runs between the object's value when first played (or woken)
// and an end value, forwards towards the end or backwards towards the start. It advances in
// the Tweens phase whether or not its object is active, so a hidden panel still finishes.
// Each time a play reaches its end (or start, going backwards), or is completed at once, the
// step-completion event is raised if HasOnStepComplete is on. Playing towards the end it is
// already at completes on the next advance.
class TweenAnimation : public Component, public ITicked {
public:
    static constexpr std::string_view SerializedName = "Engine.TweenAnimation";

    TweenAnimationKind Kind = TweenAnimationKind::Move;
    float Duration = 1.0f;
    Engine::Ease EaseType = Engine::Ease::OutQuad;
    // Starts playing forwards when the object first wakes.
    bool Autoplay = true;
    // Move and Scale: the end value (added to the start for a relative move).
    Vector3 EndValue;
    bool IsRelative = false;
    // Fade: the end opacity.
    float EndAlpha = 0.0f;
    // Raises OnStepComplete when on.
    bool HasOnStepComplete = false;
    EventView<>& OnStepComplete() { return _onStepComplete; }

    static void DescribeFields(FieldTable<TweenAnimation> fields);

    void PlayForward();
    void PlayBackwards();
    // Jumps to the end of the current direction (the end when not playing) and signals.
    void Complete();
    bool IsPlaying() const { return _playing; }
    // 0 at the start value, 1 at the end value (before easing).
    float Position() const { return _position; }

    void Tick(float deltaTime) override;

protected:
    void Awake() override;

private:
    Event<> _onStepComplete;
    void Capture();
    void Apply();
    void Play(int direction);
    void Signal();

    bool _captured = false;
    Vector3 _startVector;
    float _startAlpha = 1.0f;
    float _position = 0.0f;
    int _direction = 1;
    bool _playing = false;
};

}  // namespace Engine
