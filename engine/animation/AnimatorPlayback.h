#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorState.h"

namespace Engine {

// The time-keeping of a sprite-frame state machine, free of any scene object: which state
// plays, for how long, and which frame shows. The Animator component drives one.
class AnimatorPlayback {
public:
    // Throws Engine::Exception for a state without a name, two states with one name, a Next
    // that names no state, or a frame rate that is not above 0.
    explicit AnimatorPlayback(std::vector<AnimatorState> states = {});
    // Plays from a table shared with other playbacks (AnimatorTables); null plays nothing.
    // Throws as above.
    explicit AnimatorPlayback(std::shared_ptr<const std::vector<AnimatorState>> states);
    // The current state is a pointer into its own table: a copy would point into the original.
    AnimatorPlayback(const AnimatorPlayback&) = delete;
    AnimatorPlayback& operator=(const AnimatorPlayback&) = delete;
    AnimatorPlayback(AnimatorPlayback&&) noexcept = default;
    AnimatorPlayback& operator=(AnimatorPlayback&&) noexcept = default;

    // Starts `name` from `normalizedTime` (0 start, 1 end of its clip), even when it is the
    // state already playing. An unknown name logs a warning and changes nothing; returns
    // whether the state started.
    bool Play(std::string_view name, float normalizedTime = 0.0f);

    // Advances by `seconds` of game time, following Next transitions (time left over at the
    // end of a clip carries into the next state).
    void Advance(float seconds);

    // Empty before the first Play.
    const std::string& CurrentState() const;
    // Seconds into the current play of the state's clip.
    float StateTime() const { return _time; }
    // Progress through the current play of the clip, 0 to 1.
    float NormalizedTime() const;
    // True once a Once or Hold state without a Next has reached its end.
    bool Finished() const { return _finished; }
    // The sprite of the frame showing, or the empty path when nothing shows.
    InternedString CurrentFrame() const;
    // The state time (seconds) below which advancing changes nothing but the clock: the same
    // state, no wrap or transition, the same CurrentFrame. Infinite when nothing will change
    // again (a finished clip past its frames); empty when no such time lies ahead.
    std::optional<float> SameFrameUntil() const;
    // Puts the clock of the current play back at `seconds`, which it reached while its
    // advancing was counted elsewhere (below SameFrameUntil, so nothing else changes).
    void ResumeAt(float seconds) { _time = seconds; }

    const std::vector<AnimatorState>& States() const { return *_states; }

private:
    // Where a frame of a clip ends, as SameFrameUntil sees it: the clock must be below both
    // times for the frame to hold until `Until`. Not `Valid` when no such time can be found.
    struct FrameBound {
        float Low = 0.0f;
        float Until = 0.0f;
        bool Valid = false;
    };

    // What a frame needs of a state, kept beside the clock: the state table is another block
    // of memory per animator, and every animator advances every frame.
    struct Clip {
        const InternedString* Frames = nullptr;
        std::size_t FrameCount = 0;
        float FrameRate = 1.0f;
        float Length = 0.0f;
        ClipMode Mode = ClipMode::Loop;
        // The first frame's bound, found once: a strike plays from there, and a loop wraps to it.
        FrameBound First;
    };

    const AnimatorState* Find(std::string_view name) const;
    static Clip ClipOf(const AnimatorState& state);
    void Enter(const AnimatorState* state);
    // The frame `seconds` into a clip at `frameRate` falls on, before wrapping or holding.
    static std::size_t FrameIndex(float frameRate, float seconds);
    static FrameBound BoundOf(const Clip& clip, std::size_t index, bool finished);

    // What a strike's replay and a tick read comes first, side by side: an animator is read
    // by every strike, with the rest of the unit pushed out of the cache in between.
    const AnimatorState* _current = nullptr;
    Clip _clip;
    // The state played last and its clip: a unit plays the same state at every strike, and
    // replaying it reads of the table (shared by every instance, so seldom far) only the name.
    const AnimatorState* _lastPlayed = nullptr;
    Clip _lastPlayedClip;
    float _time = 0.0f;
    bool _finished = false;
    // Never null; never changed once made, so pointers into it stay valid.
    std::shared_ptr<const std::vector<AnimatorState>> _states;
};

}  // namespace Engine
