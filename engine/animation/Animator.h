#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorPlayback.h"
#include "engine/animation/AnimatorState.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureNeeds.h"
#include "engine/scene/Component.h"
#include "engine/scene/FieldTable.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tweens/Tweens.h"

namespace Engine {

// A state machine of sprite-frame clips, played by state name, that shows its frames on the
// SpriteRenderer of its own object. It advances in the Tweens phase while active and enabled.
// The renderer gets a frame's sprite when the clip moves to that frame, so a sprite set on the
// renderer by others lasts until then. Between frame changes the animator sleeps: the tween
// pass counts its time and touches nothing else of it (ITicked::SleepUntil), until the frame
// changes or some renderer is destroyed. While it is not active and enabled it is not ticked.
class Animator : public Component, public ITicked, public ITextureUser {
public:
    static constexpr std::string_view SerializedName = "Engine.Animator";

    // The states and the default state, in data, are declared at the end.

    static void DescribeFields(FieldTable<Animator> fields);

    // Plays `name` from its start (also when it is already playing). An unknown name logs a
    // warning and changes nothing. Throws Engine::Exception when the state table is broken.
    void Play(std::string_view name);
    // Plays `name` from `normalizedTime` (0 start, 1 end). There is one layer: `layer` is
    // accepted for the callers' sake and must be 0 (others log a warning and play on 0).
    void Play(std::string_view name, int layer, float normalizedTime);

    const std::string& CurrentState() const;
    const AnimatorPlayback& Playback();

    void Tick(float deltaTime) override;
    // Every frame of every state, at the size of its object's SpriteRenderer when that is set.
    void NameTextures(TextureNeeds& needs) const override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AnimatorPlayback& Ready();
    void Show();
    // Sleeps until the shown frame would change, when it shows on a renderer; called with the
    // frame for the current clock just shown.
    void SleepIfShowing();
    // Takes the clock back from a sleep, before anything reads or moves the playback.
    void Wake();

    // What a strike and a tick touch comes first, so that with the bases it fills the object's
    // first four cache lines; the data and the renderer's handle, read seldom, come after.
    std::optional<AnimatorPlayback> _playback;
    // The frame shown (empty: nothing), valid while `_showing`.
    InternedString _shownFrame;
    // The renderer as last found alive (null: none), and SpriteRenderer::DestroyedCount() then:
    // while the count stands, no renderer has gone and the pointer is good.
    SpriteRenderer* _renderer = nullptr;
    std::uint64_t _renderersDestroyed = 0;
    bool _showing = false;
    // The renderer shown on, found once.
    ObjectRef<SpriteRenderer> _spriteRenderer;

public:
    // The states, in data.
    std::vector<AnimatorState> States;
    // Played when the object first wakes (empty: nothing plays until asked).
    std::string DefaultState;
};

}  // namespace Engine
