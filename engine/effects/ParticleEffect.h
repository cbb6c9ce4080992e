#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Color.h"
#include "engine/render/Drawable.h"
#include "engine/render/TextureNeeds.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/tweens/Tweens.h"

namespace Engine {

// A burst of sprite particles from its object's position: each flies off in a random
// direction within the spread, falls with gravity, and changes size and colour over its
// life. Particles live in world space (they stay where they were emitted if the object moves)
// and advance in the Tweens phase while the object is active.
class ParticleEffect : public Component, public IDrawable, public ITicked, public ITextureUser {
public:
    static constexpr std::string_view SerializedName = "Engine.ParticleEffect";

    std::string Sprite;
    int Count = 12;
    float Lifetime = 0.6f;       // seconds
    float Speed = 2.0f;          // world units per second (each particle 50% to 100% of it)
    float Direction = 90.0f;     // degrees counter-clockwise from +x
    float Spread = 360.0f;       // degrees around Direction
    float StartSize = 0.3f;      // world units
    float EndSize = 0.0f;
    Engine::Color StartColor = Engine::Color::White();
    Engine::Color EndColor = Engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
    float Gravity = 0.0f;        // world units per second squared, downwards
    bool Looping = false;        // a new burst every Lifetime while playing
    bool PlayOnAwake = false;
    int SortingOrder = 0;

    static void DescribeFields(FieldTable<ParticleEffect> fields);

    // Emits a burst now. Playing again while particles fly starts over (the old ones go).
    void Play();
    // Stops emitting and clears the particles, then plays.
    void Restart();
    // Stops emitting; particles in flight finish their lives.
    void Stop();
    // True while emitting or while particles are alive.
    bool IsPlaying() const { return _emitting || !_particles.empty(); }
    std::size_t ParticleCount() const { return _particles.size(); }

    void Tick(float deltaTime) override;
    void Draw(RenderContext& context) override;
    // Its sprite, loaded only: the particles' size changes over their life.
    void NameTextures(TextureNeeds& needs) const override { needs.Add(Sprite); }

protected:
    void Awake() override;
    void OnEnable() override;

private:
    struct Particle {
        Vector3 Position;
        Vector2 Velocity;
        float Age = 0.0f;
    };

    void Burst();

    std::vector<Particle> _particles;
    bool _emitting = false;
    float _sinceBurst = 0.0f;
};

}  // namespace Engine
