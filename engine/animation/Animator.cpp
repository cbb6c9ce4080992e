#include "engine/animation/Animator.h"

#include "engine/animation/AnimationFields.h"
#include "engine/animation/AnimatorTables.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {
const std::string noState;
}

void Animator::DescribeFields(FieldTable<Animator> fields) {
    fields.Add("States", &Animator::States).Add("DefaultState", &Animator::DefaultState);
}

AnimatorPlayback& Animator::Ready() {
    // The table is read on first use: fields are filled in after construction. Instances of
    // one template share theirs.
    if (!_playback) {
        if (Runtime::HasCurrent()) {
            _playback.emplace(Runtime::Current().Service<AnimatorTables>().Share(States));
        } else {
            _playback.emplace(States);
        }
    }
    return *_playback;
}

void Animator::Awake() {
    Runtime::Current().Service<Tweens>().AddTicker(*this);
    if (!DefaultState.empty() && Ready().CurrentState().empty()) Play(DefaultState);
}

void Animator::Play(std::string_view name) { Play(name, 0, 0.0f); }

void Animator::OnEnable() { ResumeTicks(); }

void Animator::OnDisable() {
    // Time does not run for an animator that is not active and enabled.
    Wake();
    IdleUntilAdded();
}

void Animator::Wake() {
    float clock = 0.0f;
    if (EndSleep(clock)) _playback->ResumeAt(clock);
}

void Animator::Play(std::string_view name, int layer, float normalizedTime) {
    if (layer != 0) Log::Warning("The animator has one layer; layer " + std::to_string(layer) + " plays on layer 0.");
    Wake();
    const bool started = Ready().Play(name, normalizedTime);
    if (started) Show();
    // Played at every strike: once on the list, no service lookup.
    if (!ResumeTicks() && Runtime::HasCurrent()) Runtime::Current().Service<Tweens>().AddTicker(*this);
    // Asleep from the start: the tick that would follow a strike in its frame only finds the
    // frame just shown, on an animator the rest of the strikes have pushed out of the cache.
    if (started && IsActiveAndEnabled()) SleepIfShowing();
}

const std::string& Animator::CurrentState() const { return _playback ? _playback->CurrentState() : noState; }

const AnimatorPlayback& Animator::Playback() {
    Wake();
    return Ready();
}

void Animator::Tick(float deltaTime) {
    if (!_playback || !IsActiveAndEnabled()) return;
    Wake();
    _playback->Advance(deltaTime);
    Show();
    SleepIfShowing();
}

void Animator::SleepIfShowing() {
    // Asleep only while it shows on a renderer: one found later must get the frame at once.
    if (!_showing || _renderer == nullptr) return;
    if (const std::optional<float> wakeAt = _playback->SameFrameUntil())
        SleepUntil(_playback->StateTime(), *wakeAt, SpriteRenderer::DestroyedCount());
}

void Animator::Show() {
    const InternedString frame = _playback->CurrentFrame();
    // While no renderer anywhere has been destroyed since the last look, the one found then
    // still lives: the common tick reads neither it nor its handle (a block of its own).
    const std::uint64_t destroyed = SpriteRenderer::DestroyedCount();
    if (_renderer == nullptr || destroyed != _renderersDestroyed) {
        _renderersDestroyed = destroyed;
        _renderer = _spriteRenderer.TryGet();
        if (_renderer == nullptr) {
            _renderer = GetComponent<SpriteRenderer>();
            if (_renderer == nullptr) return;
            _spriteRenderer = ObjectRef<SpriteRenderer>(*_renderer);
            _showing = false;
        }
    }
    if (_showing && frame == _shownFrame) return;
    _renderer->SetSprite(frame);
    _shownFrame = frame;
    _showing = true;
}

void Animator::NameTextures(TextureNeeds& needs) const {
    Vector2 size;
    if (const auto* sprite = GetComponent<SpriteRenderer>(); sprite != nullptr && sprite->Size() != Vector2::Zero()) {
        const Vector3 scale = GetTransform().LossyScale();
        size = {sprite->Size().X * scale.X, sprite->Size().Y * scale.Y};
    }
    for (const AnimatorState& state : States) {
        for (const InternedString& frame : state.Frames) needs.Add(frame.Text(), size);
    }
}

}  // namespace Engine
