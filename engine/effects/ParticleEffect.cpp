/*
 * Simulates bursts of particles and draws them as sprites. Play empties the list, starts emitting
 * and calls Burst, which adds Count particles; Tick then moves them, drops the expired ones and,
 * for a looping effect, starts the next burst. Size and colour are derived from the age when
 * drawing. Once nothing flies and nothing emits, Tick goes idle until Play gets it ticking again.
 */
#include "engine/effects/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Runtime.h"
#include "engine/render/RenderFields.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteDrawing.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {
Color Mix(Color a, Color b, float t) {
    return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}
}  // namespace

void ParticleEffect::DescribeFields(FieldTable<ParticleEffect> fields) {
    fields.Add("Sprite", &ParticleEffect::Sprite)
        .Add("Count", &ParticleEffect::Count)
        .Add("Lifetime", &ParticleEffect::Lifetime)
        .Add("Speed", &ParticleEffect::Speed)
        .Add("Direction", &ParticleEffect::Direction)
        .Add("Spread", &ParticleEffect::Spread)
        .Add("StartSize", &ParticleEffect::StartSize)
        .Add("EndSize", &ParticleEffect::EndSize)
        .Add("StartColor", &ParticleEffect::StartColor)
        .Add("EndColor", &ParticleEffect::EndColor)
        .Add("Gravity", &ParticleEffect::Gravity)
        .Add("Looping", &ParticleEffect::Looping)
        .Add("PlayOnAwake", &ParticleEffect::PlayOnAwake)
        .Add("SortingOrder", &ParticleEffect::SortingOrder);
}

void ParticleEffect::Awake() {
    Runtime::Current().Service<Tweens>().AddTicker(*this);
    if (PlayOnAwake) Play();
}

void ParticleEffect::OnEnable() { Runtime::Current().Service<RenderSystem>().AddDrawable(*this); }

void ParticleEffect::Play() {
    _particles.clear();
    // Has to come before Burst, which clears the flag again for an effect that does not loop; set
    // afterwards, it would make a one-shot effect repeat.
    _emitting = true;
    if (!ResumeTicks()) Runtime::Current().Service<Tweens>().AddTicker(*this);
    Burst();
}

void ParticleEffect::Restart() {
    Stop();
    _particles.clear();
    Play();
}

void ParticleEffect::Stop() { _emitting = false; }

void ParticleEffect::Burst() {
    _sinceBurst = 0.0f;
    Tweens& random = Runtime::Current().Service<Tweens>();
    const Vector3 origin = GetTransform().Position();
    for (int i = 0; i < Count; ++i) {
        // The spread is centred on the direction: 90 degrees with a spread of 60 gives angles from
        // 60 to 120, converted to radians for cos and sin.
        const float angle =
            (Direction + random.RandomRange(-Spread * 0.5f, Spread * 0.5f)) * std::numbers::pi_v<float> / 180.0f;
        const float speed = Speed * random.RandomRange(0.5f, 1.0f);
        _particles.push_back({origin, Vector2(std::cos(angle), std::sin(angle)) * speed, 0.0f});
    }
    if (!Looping) _emitting = false;
}

void ParticleEffect::Tick(float deltaTime) {
    // Most effects wait for a death that has not come: they idle until Play adds them again.
    if (_particles.empty() && !_emitting) {
        IdleUntilAdded();
        return;
    }
    // An inactive object freezes its particles and the burst clock alike; both carry on from the
    // same point later.
    if (!GetGameObject().ActiveInHierarchy()) return;
    for (Particle& particle : _particles) {
        particle.Age += deltaTime;
        // Velocity changes before position, so this step's gravity already counts: with Gravity 10
        // and a step of 0.1 s, Y velocity drops by 1 and the particle ends 0.1 lower than without
        // gravity.
        particle.Velocity.Y -= Gravity * deltaTime;
        particle.Position += Vector3(particle.Velocity * deltaTime, 0.0f);
    }
    std::erase_if(_particles, [this](const Particle& particle) { return particle.Age >= Lifetime; });
    if (_emitting) {
        _sinceBurst += deltaTime;
        // Without the first test a lifetime of zero would start a burst on each active tick. Burst
        // resets the clock to zero, so a long frame yields one burst, not several, and the new
        // particles first move on the next tick.
        if (Lifetime > 0.0f && _sinceBurst >= Lifetime) Burst();
    }
}

void ParticleEffect::Draw(RenderContext& context) {
    if (_particles.empty() || Sprite.empty()) return;
    const TextureHandle texture = context.Texture(Sprite);
    if (!texture.Valid()) return;
    for (const Particle& particle : _particles) {
        // Halfway through its life a particle going from size 0.3 to 0 is drawn at 0.15; the clamp
        // keeps size and colour between their start and end values.
        const float life = Lifetime > 0.0f ? std::clamp(particle.Age / Lifetime, 0.0f, 1.0f) : 1.0f;
        const float size = StartSize + (EndSize - StartSize) * life;
        SpritePlacement placement;
        placement.Texture = texture;
        placement.LocalSize = {size, size};
        placement.Tint = Mix(StartColor, EndColor, life);
        placement.SortingOrder = SortingOrder;
        DrawSpriteAt(context, particle.Position, 0.0f, Vector2::One(), placement);
    }
}

}  // namespace Engine
