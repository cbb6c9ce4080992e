#include "engine/animation/AnimatorPlayback.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {
const std::string emptyName;
}

AnimatorPlayback::AnimatorPlayback(std::vector<AnimatorState> states)
    : AnimatorPlayback(std::make_shared<const std::vector<AnimatorState>>(std::move(states))) {}

AnimatorPlayback::AnimatorPlayback(std::shared_ptr<const std::vector<AnimatorState>> states)
    : _states(states ? std::move(states) : std::make_shared<const std::vector<AnimatorState>>()) {
    const std::vector<AnimatorState>& table = *_states;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const AnimatorState& state = table[i];
        if (state.Name.empty()) throw Exception("An animator state has no name.");
        if (!(state.FrameRate > 0.0f))
            throw Exception("Animator state \"" + state.Name + "\" needs a frame rate above 0.");
        for (std::size_t j = 0; j < i; ++j) {
            if (table[j].Name == state.Name) throw Exception("Animator state \"" + state.Name + "\" is defined twice.");
        }
    }
    for (const AnimatorState& state : table) {
        if (!state.Next.empty() && Find(state.Next) == nullptr) {
            throw Exception("Animator state \"" + state.Name + "\" goes to the unknown state \"" + state.Next + "\".");
        }
    }
}

const AnimatorState* AnimatorPlayback::Find(std::string_view name) const {
    for (const AnimatorState& state : *_states) {
        if (state.Name == name) return &state;
    }
    return nullptr;
}

AnimatorPlayback::Clip AnimatorPlayback::ClipOf(const AnimatorState& state) {
    Clip clip{state.Frames.data(), state.Frames.size(),
              state.FrameRate,     static_cast<float>(state.Frames.size()) / state.FrameRate,
              state.Mode,          {}};
    if (clip.FrameCount > 0) clip.First = BoundOf(clip, 0, false);
    return clip;
}

void AnimatorPlayback::Enter(const AnimatorState* state) {
    _current = state;
    _clip = ClipOf(*state);
}

bool AnimatorPlayback::Play(std::string_view name, float normalizedTime) {
    if (_lastPlayed != nullptr && _lastPlayed->Name == name) {
        _current = _lastPlayed;
        _clip = _lastPlayedClip;
    } else {
        const AnimatorState* state = Find(name);
        if (state == nullptr) {
            Log::Warning("The animator has no state \"" + std::string(name) + "\".");
            return false;
        }
        Enter(state);
        _lastPlayed = state;
        _lastPlayedClip = _clip;
    }
    _finished = false;
    _time = std::max(0.0f, normalizedTime) * _clip.Length;
    Advance(0.0f);
    return true;
}

void AnimatorPlayback::Advance(float seconds) {
    if (_current == nullptr) return;
    _time += seconds;
    // Bounded, so a cycle of empty clips cannot spin for ever.
    for (std::size_t hops = 0; hops <= _states->size(); ++hops) {
        if (_clip.Mode == ClipMode::Loop) {
            if (_clip.Length > 0.0f && _time >= _clip.Length) _time = std::fmod(_time, _clip.Length);
            return;
        }
        if (_finished) return;
        if (_time < _clip.Length) return;
        if (_current->Next.empty()) {
            _finished = true;
            return;
        }
        _time -= _clip.Length;
        Enter(Find(_current->Next));
    }
}

const std::string& AnimatorPlayback::CurrentState() const { return _current == nullptr ? emptyName : _current->Name; }

float AnimatorPlayback::NormalizedTime() const {
    if (_current == nullptr) return 0.0f;
    return _clip.Length > 0.0f ? _time / _clip.Length : 1.0f;
}

std::size_t AnimatorPlayback::FrameIndex(float frameRate, float seconds) {
    // Frame boundaries fall on exact multiples of 1/FrameRate; a tiny bias keeps 0.25 s at
    // 4 fps from rounding down to the previous frame. The clock never runs below 0, where
    // truncating is flooring.
    return static_cast<std::size_t>(seconds * frameRate + 1e-4f);
}

InternedString AnimatorPlayback::CurrentFrame() const {
    if (_current == nullptr || _clip.FrameCount == 0) return {};
    const std::size_t index = FrameIndex(_clip.FrameRate, _time);
    if (_clip.Mode == ClipMode::Loop) return _clip.Frames[index % _clip.FrameCount];
    if (index < _clip.FrameCount) return _clip.Frames[index];
    if (_clip.Mode == ClipMode::Once) return {};
    return _clip.Frames[_clip.FrameCount - 1];
}

AnimatorPlayback::FrameBound AnimatorPlayback::BoundOf(const Clip& clip, std::size_t index, bool finished) {
    // The index never falls as the time grows, so the first time below which every time keeps
    // this index is found one step of the float grid at a time from near the boundary. Every
    // time probed is above 0, where a step is one in the bits. None of it depends on the
    // clock, as long as the clock is on this frame: the clock only decides whether it is below.
    const auto down = [](float seconds) { return std::bit_cast<float>(std::bit_cast<std::uint32_t>(seconds) - 1); };
    const auto up = [](float seconds) { return std::bit_cast<float>(std::bit_cast<std::uint32_t>(seconds) + 1); };
    const float rate = clip.FrameRate;
    float boundary = static_cast<float>((static_cast<double>(index) + 1.0 - 1e-4) / rate);
    if (!std::isfinite(boundary) || !(boundary > 0.0f)) return {};
    for (int step = 0; step < 16 && FrameIndex(rate, down(boundary)) > index; ++step) boundary = down(boundary);
    if (FrameIndex(rate, down(boundary)) > index) return {};
    FrameBound bound;
    bound.Low = boundary;
    for (int step = 0; step < 16 && FrameIndex(rate, boundary) <= index; ++step) boundary = up(boundary);
    // A loop wraps, and a clip that plays once moves on, when the time reaches its length.
    const bool endsAtLength = clip.Mode == ClipMode::Loop ? clip.Length > 0.0f : !finished;
    if (endsAtLength) boundary = std::min(boundary, clip.Length);
    bound.Until = boundary;
    bound.Valid = true;
    return bound;
}

std::optional<float> AnimatorPlayback::SameFrameUntil() const {
    if (_current == nullptr || _clip.FrameCount == 0 || !std::isfinite(_time) || !(_time >= 0.0f)) return std::nullopt;
    const std::size_t index = FrameIndex(_clip.FrameRate, _time);
    if (_finished) {
        // Past the frames of a finished clip, Once shows nothing and Hold its last frame for good.
        const std::size_t last = _clip.Mode == ClipMode::Once ? _clip.FrameCount : _clip.FrameCount - 1;
        if (index >= last) return std::numeric_limits<float>::infinity();
    }
    if (index == std::numeric_limits<std::size_t>::max()) return std::nullopt;
    const FrameBound bound = index == 0 && !_finished ? _clip.First : BoundOf(_clip, index, _finished);
    if (!bound.Valid || !(bound.Low > _time) || !(bound.Until > _time)) return std::nullopt;
    return bound.Until;
}

}  // namespace Engine
