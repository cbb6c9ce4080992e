#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/FrameLoop.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ObjectRef.h"
#include "engine/scene/Transform.h"
#include "engine/tweens/Ease.h"

namespace Engine {

class Component;
class Runtime;
class Transform;
class Tweens;

// Identifies one tween: its slot in the service (low half) and that slot's generation (high
// half), so a lookup is an index and a handle to a tween that ended never names the one that
// takes its slot next. The empty handle (Id 0) refers to none.
struct TweenHandle {
    std::uint64_t Id = 0;
    bool Valid() const { return Id != 0; }
    constexpr bool operator==(const TweenHandle&) const = default;
};

// A shake of a position: a jitter of decreasing strength that ends exactly where it began.
struct ShakeSettings {
    float Duration = 1.0f;   // seconds
    float Strength = 1.0f;   // largest offset, world units
    int Vibrato = 10;        // direction changes per second
    float Randomness = 90.0f;  // degrees a direction may stray from straight back (0 to 180)
    bool FadeOut = true;     // strength falls to 0 over the duration
};

// Something advanced once per frame in the Tweens phase (animators, particle effects, damage
// numbers, tween animation components), for as long as the component lives. Leaves the tween
// service's list when it is destroyed.
class ITicked {
public:
    ITicked() = default;
    ITicked(const ITicked&) = delete;
    ITicked& operator=(const ITicked&) = delete;
    virtual ~ITicked();
    // `deltaTime`: scaled seconds of this frame.
    virtual void Tick(float deltaTime) = 0;

protected:
    // Called from Tick by a ticker with nothing to do until someone adds it again
    // (Tweens::AddTicker, as its Play or Spawn does): it keeps its place in the order, and the
    // frames in between do not touch it.
    void IdleUntilAdded() noexcept;
    // What adding again does for a ticker already on a list, without looking up the service:
    // ends its idling. False when it is on no list (then it needs AddTicker).
    bool ResumeTicks() noexcept;
    // Called from Tick by a ticker that only counts time until its `clock` (seconds) reaches
    // `wakeAt`, unless `watched` (a counter that outlives the sleep) changes first: from the
    // next pass on, while neither happens, the pass adds the frame's time to the clock (the
    // same float sums, in the same order) and touches nothing else of the ticker. The pass in
    // which either would happen ticks as usual, and that tick takes the clock back with
    // EndSleep. Nothing happens for a ticker on no list.
    void SleepUntil(float clock, float wakeAt, const std::uint64_t& watched) noexcept;
    // Ends a sleep: true, with `clock` set to the clock as the pass kept it, when there was one.
    bool EndSleep(float& clock) noexcept;

private:
    friend class Tweens;
    Tweens* _tweens = nullptr;    // the service whose list holds this one, while it does
    std::size_t _tickerSlot = 0;  // its place on that list
};

// The tween service (Runtime service). Tweens advance in the Tweens phase by the scaled frame
// time; a tween made before a frame's Tweens phase first advances in that phase, one made
// during it (in a completion callback or a value tween's Apply) first advances in the next
// frame. A tween whose target is destroyed is dropped without its callback. Completion
// callbacks run in the Tweens phase; one that throws is logged.
//
// Shakes do not move their target for good: in each Tweens phase the sum of a target's shake
// offsets is added to its local position, and at the start of the next frame that position is
// put back exactly (unless something moved the target since). Game code therefore always
// sees the rest position, and moves and overlapping shakes leave no drift.
class Tweens {
public:
    explicit Tweens(Runtime& runtime);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // Moves the world position from where it is at the first advance to `end` over `duration`
    // seconds; the last advance writes `end` exactly. A duration of 0 or less completes on the
    // first advance.
    TweenHandle MoveTo(Transform& target, Vector3 end, float duration, Ease ease,
                       std::function<void()> onComplete = {});
    TweenHandle ShakePosition(Transform& target, const ShakeSettings& settings, std::function<void()> onComplete = {});
    // A tween of a value of the caller's: `apply` gets the eased progress (0 to 1) at each
    // advance, 1 exactly at the last. It lives as long as `owner`.
    TweenHandle Play(Object& owner, float duration, Ease ease, std::function<void(float)> apply,
                     std::function<void()> onComplete = {});

    // Stops a tween; with `complete` it first jumps to its end and runs its callback. Unknown
    // or finished handles are ignored.
    void Kill(TweenHandle tween, bool complete = false);
    // Stops every tween whose target or owner is `target`; returns how many.
    std::size_t KillTweensOf(const Object& target, bool complete = false);
    // True while the tween runs: false once it finished, was killed or lost its target. Constant
    // time, as every flying coin asks every frame.
    bool IsPlaying(TweenHandle tween) const;
    std::size_t Count() const { return _tweens.size(); }

    // Ticks `component` (which must implement ITicked) every Tweens phase while it lives, in
    // the order first added. Adding it again only ends its idling (ITicked::IdleUntilAdded).
    void AddTicker(Component& component);
    std::size_t TickerCount() const { return _tickers.size() - _droppedTickers; }

    // Shakes and particles draw from this seeded source, so runs can be replayed.
    void SetSeed(std::uint64_t seed) { _random = seed; }
    // A uniform value in [min, max]. Inline: a long shake and a burst of particles draw many.
    float RandomRange(float min, float max) { return Draw(_random, min, max); }

private:
    // splitmix64: small, fast and the same on every platform. Each draw adds one step to the
    // state, so skipping n draws is adding n steps.
    static constexpr std::uint64_t RandomStep = 0x9E3779B97F4A7C15ull;
    static float Draw(std::uint64_t& state, float min, float max) {
        std::uint64_t z = (state += RandomStep);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        const float unit = static_cast<float>(z >> 40) / static_cast<float>((1u << 24) - 1u);
        return min + (max - min) * unit;
    }

    enum class Kind : std::uint8_t { Move, Shake, Value };
    // Waypoints of a hit's shake (half a second at 30 direction changes) and then some.
    static constexpr std::size_t PathPoints = 16;
    static constexpr std::uint32_t NoPath = UINT32_MAX;

    // The waypoints of a short shake, and what the ones not reached yet are worked out from:
    // the draws it owns (its own copy of the source, at the next one) and the direction
    // (degrees) of the next waypoint. Kept apart from the tweens, which the pass walks every
    // frame: a tween stays small, and the pass reads only the two waypoints a shake stands
    // between.
    struct ShakePath {
        std::array<Vector3, PathPoints> Points;
        std::uint64_t Random = 0;
        float NextAngle = 0.0f;
        float Randomness = 0.0f;
    };

    // What every pass reads of a running shake comes first: a hit's shakes run by the
    // thousand, and the pass walks them all each frame.
    struct Tween {
        bool Done = false;
        Kind Type = Kind::Value;
        bool Started = false;
        bool FadeOut = false;
        Ease Curve = Ease::Linear;
        float Duration = 0.0f;
        float Elapsed = 0.0f;
        // Shake waypoints (the first and last are zero). A short shake's are in a path of the
        // service's (`Path`), worked out from their directions as the shake reaches them (the
        // first `ReadyPoints` are); a longer shake keeps them all in `Points`.
        std::uint32_t Path = NoPath;
        std::uint32_t ReadyPoints = 0;
        float Strength = 0.0f;
        ObjectRef<Object> Owner;
        ObjectRef<Transform> Target;
        std::size_t PointCount = 0;
        std::uint32_t Slot = 0;  // its entry in `_slots`
        Vector3 Start;
        Vector3 End;
        std::vector<Vector3> Points;
        std::function<void(float)> Apply;
        std::function<void()> OnComplete;
    };

    struct Shaken {
        ObjectRef<Transform> Target;
        Vector3 Rest;
        Vector3 Applied;
    };

    // Where a handle's tween is: its place in `_tweens` while the slot is in use, and the
    // generation handed out with it, raised when the slot is given back.
    struct Slot {
        std::uint32_t Generation = 1;
        std::uint32_t Index = 0;
        bool Used = false;
    };

    TweenHandle Add(Tween tween);
    // Gives the tween at `index` of `_tweens` a slot and answers its handle.
    TweenHandle TakeSlot(std::size_t index);
    void FreeSlot(std::uint32_t slot) noexcept;
    // The index in `_tweens` of the tween `tween` names, or npos when it names none.
    std::size_t Find(TweenHandle tween) const noexcept;
    TweenHandle HandleOf(const Tween& tween) const noexcept;
    // Finds room for the waypoints of a shake with a duration, and draws its directions (a hit's
    // shake only its first, taking the rest as it reaches them).
    void StartShake(Tween& tween, const ShakeSettings& settings);
    void Advance();
    // Moves the tween at `index` of `_tweens` to time `Elapsed`; true once it has reached its
    // end. A value tween's Apply may add tweens and so move the list: take the tween again by
    // index afterwards.
    bool Step(std::size_t index, Vector3& shakeOffset);
    // Calls the Apply of the value tween at `index` with `progress`, with the function moved out
    // of the list while it runs (a callback that adds tweens may move the list) and back after.
    void RunApply(std::size_t index, float progress);
    void Finish(Tween& tween);
    void RestoreShaken();
    Vector3 ShakeOffset(Tween& tween);
    // The waypoint `index` of a shake heading `angle` degrees from there.
    static Vector3 ShakePoint(const Tween& tween, float angle, std::size_t index);
    // The direction of the waypoint after one heading `angle`, drawn from `random`.
    static float NextShakeAngle(float angle, std::uint64_t& random, float randomness);
    void Remove(TweenHandle tween, bool complete);
    // Keeps a finished shake's waypoint list for the next shake.
    void Recycle(Tween& tween);

    Runtime& _runtime;
    PhaseHandlerId _inputHandler = 0;
    PhaseHandlerId _tweenHandler = 0;
    std::vector<Tween> _tweens;
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<Shaken> _shaken;
    // The ticker says when it goes (null from then on) and when it idles, so the pass looks
    // at nothing but this list for a ticker with nothing to do.
    // 32 bytes, read for every ticker in every pass.
    struct Ticker {
        ITicked* Ticked;
        // While asleep: the counter whose change ends the sleep, and its value when it began
        // (the low half: a sleep outlasting 2^32 changes is not a concern).
        const std::uint64_t* Watched = nullptr;
        float Clock = 0.0f;   // while asleep: the ticker's clock, in seconds
        float WakeAt = 0.0f;  // while asleep: the clock at which it ticks again
        std::uint32_t WatchedValue = 0;
        bool Idle = false;
        bool Asleep = false;
    };
    friend class ITicked;
    void DropTicker(ITicked& ticked) noexcept;
    static constexpr std::size_t TickerPrefetchDistance = 8;
    void DropGoneTickers();

    std::vector<Ticker> _tickers;
    std::size_t _droppedTickers = 0;
    // Kept across frames so a frame with completions or shakes allocates nothing.
    std::vector<std::function<void()>> _completed;
    std::vector<std::pair<ObjectRef<Transform>, Vector3>> _offsets;
    // Waypoint lists of ended shakes, handed to the next shakes: a hit's shake allocates
    // nothing once as many shakes have run at once before.
    std::vector<std::vector<Vector3>> _sparePoints;
    // Paths of short shakes, used or free; they only grow, when more shakes run at once than
    // ever before.
    std::vector<ShakePath> _paths;
    std::vector<std::uint32_t> _freePaths;
    std::uint64_t _random = 0x9E3779B97F4A7C15ull;
    bool _advancing = false;
    // An Apply running further up the stack, out of its tween (which holds none meanwhile),
    // innermost first: one that completes its own tween is called again from here.
    struct RunningApply {
        TweenHandle Handle;
        std::function<void(float)> Apply;
        RunningApply* Outer = nullptr;
    };
    RunningApply* _runningApplies = nullptr;
};

}  // namespace Engine
