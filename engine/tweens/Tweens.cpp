#include "engine/tweens/Tweens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Exception.h"
#include "engine/core/Log.h"
#include "engine/core/RecyclingAllocator.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace Engine {

namespace {

void RunGuarded(const std::function<void()>& callback, const char* what) {
    if (!callback) return;
    try {
        callback();
    } catch (...) {
        Log::Error(std::string(what) + " failed: " + DescribeException(std::current_exception()));
    }
}

TweenHandle MakeHandle(std::uint32_t slot, std::uint32_t generation) {
    return TweenHandle{(static_cast<std::uint64_t>(generation) << 32) | slot};
}

constexpr std::size_t NotFound = static_cast<std::size_t>(-1);

}  // namespace

Tweens::Tweens(Runtime& runtime) : _runtime(runtime) {
    _inputHandler = runtime.Loop().AddHandler(FramePhase::Input, [this] { RestoreShaken(); });
    _tweenHandler = runtime.Loop().AddHandler(FramePhase::Tweens, [this] { Advance(); });
}

ITicked::~ITicked() {
    if (_tweens != nullptr) _tweens->DropTicker(*this);
}

void ITicked::IdleUntilAdded() noexcept {
    if (_tweens != nullptr) _tweens->_tickers[_tickerSlot].Idle = true;
}

bool ITicked::ResumeTicks() noexcept {
    if (_tweens == nullptr) return false;
    _tweens->_tickers[_tickerSlot].Idle = false;
    return true;
}

void ITicked::SleepUntil(float clock, float wakeAt, const std::uint64_t& watched) noexcept {
    if (_tweens == nullptr) return;
    Tweens::Ticker& ticker = _tweens->_tickers[_tickerSlot];
    ticker.Watched = &watched;
    ticker.WatchedValue = static_cast<std::uint32_t>(watched);
    ticker.Clock = clock;
    ticker.WakeAt = wakeAt;
    ticker.Asleep = true;
}

bool ITicked::EndSleep(float& clock) noexcept {
    if (_tweens == nullptr) return false;
    Tweens::Ticker& ticker = _tweens->_tickers[_tickerSlot];
    if (!ticker.Asleep) return false;
    ticker.Asleep = false;
    clock = ticker.Clock;
    return true;
}

Tweens::~Tweens() {
    for (const Ticker& ticker : _tickers) {
        if (ticker.Ticked != nullptr) ticker.Ticked->_tweens = nullptr;
    }
    RestoreShaken();
    _runtime.Loop().RemoveHandler(_inputHandler);
    _runtime.Loop().RemoveHandler(_tweenHandler);
}

TweenHandle Tweens::Add(Tween tween) {
    _tweens.push_back(std::move(tween));
    try {
        return TakeSlot(_tweens.size() - 1);
    } catch (...) {
        _tweens.pop_back();
        throw;
    }
}

TweenHandle Tweens::TakeSlot(std::size_t index) {
    std::uint32_t slot = 0;
    if (_freeSlots.empty()) {
        // Room for every slot on the free list, so giving one back never allocates.
        _freeSlots.reserve(_slots.size() + 1);
        slot = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    } else {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    }
    Slot& entry = _slots[slot];
    entry.Index = static_cast<std::uint32_t>(index);
    entry.Used = true;
    _tweens[index].Slot = slot;
    return MakeHandle(slot, entry.Generation);
}

void Tweens::FreeSlot(std::uint32_t slot) noexcept {
    Slot& entry = _slots[slot];
    entry.Used = false;
    // Generation 0 would make slot 0's handle the empty one.
    if (++entry.Generation == 0) entry.Generation = 1;
    _freeSlots.push_back(slot);
}

std::size_t Tweens::Find(TweenHandle tween) const noexcept {
    const auto slot = static_cast<std::uint32_t>(tween.Id);
    const auto generation = static_cast<std::uint32_t>(tween.Id >> 32);
    if (slot >= _slots.size()) return NotFound;
    const Slot& entry = _slots[slot];
    if (!entry.Used || entry.Generation != generation) return NotFound;
    return entry.Index;
}

TweenHandle Tweens::HandleOf(const Tween& tween) const noexcept {
    return MakeHandle(tween.Slot, _slots[tween.Slot].Generation);
}

TweenHandle Tweens::MoveTo(Transform& target, Vector3 end, float duration, Ease ease,
                           std::function<void()> onComplete) {
    Tween tween;
    tween.Type = Kind::Move;
    tween.Owner = ObjectRef<Object>(target);
    tween.Target = ObjectRef<Transform>(target);
    tween.End = end;
    tween.Duration = duration;
    tween.Curve = ease;
    tween.OnComplete = std::move(onComplete);
    return Add(std::move(tween));
}

TweenHandle Tweens::ShakePosition(Transform& target, const ShakeSettings& settings, std::function<void()> onComplete) {
    // Made in its place on the list: every hit shakes its unit, and a tween is a large thing to
    // build apart and move in. Nothing below can add tweens meanwhile.
    Tween& tween = _tweens.emplace_back();
    try {
        tween.Type = Kind::Shake;
        tween.Owner = ObjectRef<Object>(target);
        tween.Target = ObjectRef<Transform>(target);
        tween.Duration = settings.Duration;
        tween.OnComplete = std::move(onComplete);
        if (settings.Duration > 0.0f) StartShake(tween, settings);
        return TakeSlot(_tweens.size() - 1);
    } catch (...) {
        Recycle(tween);
        _tweens.pop_back();
        throw;
    }
}

void Tweens::StartShake(Tween& tween, const ShakeSettings& settings) {
    const int segments = std::max(2, static_cast<int>(static_cast<float>(settings.Vibrato) * settings.Duration));
    const float randomness = std::clamp(settings.Randomness, 0.0f, 180.0f);
    tween.PointCount = static_cast<std::size_t>(segments) + 1;
    tween.Strength = settings.Strength;
    tween.FadeOut = settings.FadeOut;
    // A shake takes one draw per segment. A hit's shake takes its draws as it reaches its
    // waypoints, from a copy of the source, and the source skips them now: every draw has the
    // value it would have had drawn at once, and the draws and trigonometry of a burst of hits
    // stay out of the frame they land in.
    if (tween.PointCount <= PathPoints) {
        if (_freePaths.empty()) {
            _freePaths.push_back(static_cast<std::uint32_t>(_paths.size()));
            _paths.emplace_back();
        }
        tween.Path = _freePaths.back();
        _freePaths.pop_back();
        // The shake starts and ends at rest; the waypoints between are written before they are read.
        ShakePath& path = _paths[tween.Path];
        path.Points[0] = Vector3::Zero();
        path.Points[tween.PointCount - 1] = Vector3::Zero();
        path.Random = _random;
        path.Randomness = randomness;
        _random += static_cast<std::uint64_t>(segments) * RandomStep;
        path.NextAngle = Draw(path.Random, 0.0f, 360.0f);
        tween.ReadyPoints = 1;
        return;
    }
    if (!_sparePoints.empty()) {
        tween.Points = std::move(_sparePoints.back());
        _sparePoints.pop_back();
    }
    tween.Points.assign(tween.PointCount, Vector3::Zero());
    float angle = RandomRange(0.0f, 360.0f);
    for (int i = 1; i < segments; ++i) {
        const auto index = static_cast<std::size_t>(i);
        tween.Points[index] = ShakePoint(tween, angle, index);
        angle = NextShakeAngle(angle, _random, randomness);
    }
    tween.ReadyPoints = static_cast<std::uint32_t>(tween.PointCount);
}

TweenHandle Tweens::Play(Object& owner, float duration, Ease ease, std::function<void(float)> apply,
                         std::function<void()> onComplete) {
    if (!apply) throw Exception("A value tween needs a function to apply its progress.");
    Tween tween;
    tween.Type = Kind::Value;
    tween.Owner = ObjectRef<Object>(owner);
    tween.Duration = duration;
    tween.Curve = ease;
    tween.Apply = std::move(apply);
    tween.OnComplete = std::move(onComplete);
    return Add(std::move(tween));
}

Vector3 Tweens::ShakePoint(const Tween& tween, float angle, std::size_t index) {
    const auto segments = static_cast<float>(tween.PointCount - 1);
    const float fade = tween.FadeOut ? 1.0f - static_cast<float>(index) / segments : 1.0f;
    const float radians = angle * std::numbers::pi_v<float> / 180.0f;
    return Vector3(std::cos(radians), std::sin(radians), 0.0f) * (tween.Strength * fade);
}

float Tweens::NextShakeAngle(float angle, std::uint64_t& random, float randomness) {
    // Roughly back the way it came, so the jitter stays around the rest point.
    return angle + (180.0f + Draw(random, -randomness, randomness));
}

Vector3 Tweens::ShakeOffset(Tween& tween) {
    if (tween.PointCount < 2 || tween.Duration <= 0.0f) return Vector3::Zero();
    const std::size_t segments = tween.PointCount - 1;
    const float position = tween.Elapsed / tween.Duration * static_cast<float>(segments);
    const std::size_t index = std::min(static_cast<std::size_t>(std::max(0.0f, position)), segments - 1);
    const float within = std::clamp(position - static_cast<float>(index), 0.0f, 1.0f);
    const Vector3* points = nullptr;
    if (tween.Path == NoPath) {
        points = tween.Points.data();
    } else {
        ShakePath& path = _paths[tween.Path];
        // The last waypoint is the rest point, zero from the start.
        for (; tween.ReadyPoints <= index + 1 && tween.ReadyPoints < segments; ++tween.ReadyPoints) {
            path.Points[tween.ReadyPoints] = ShakePoint(tween, path.NextAngle, tween.ReadyPoints);
            path.NextAngle = NextShakeAngle(path.NextAngle, path.Random, path.Randomness);
        }
        points = path.Points.data();
    }
    const Vector3 from = points[index];
    const Vector3 to = points[index + 1];
    return from + (to - from) * within;
}

void Tweens::RunApply(std::size_t index, float progress) {
    const TweenHandle handle = HandleOf(_tweens[index]);
    std::function<void(float)>& held = _tweens[index].Apply;
    if (!held) {
        // Empty only while it runs further up: the tween is completing itself from its Apply.
        for (RunningApply* running = _runningApplies; running != nullptr; running = running->Outer) {
            if (running->Handle == handle) {
                running->Apply(progress);
                return;
            }
        }
        return;
    }
    // Moving a function neither allocates nor throws, so a frame of value tweens allocates nothing.
    RunningApply running{handle, std::move(held), _runningApplies};
    _runningApplies = &running;
    const auto putBack = [&]() noexcept {
        _runningApplies = running.Outer;
        // Gone only when the callback stepped a frame that dropped the tween.
        const std::size_t now = Find(handle);
        if (now != NotFound) _tweens[now].Apply = std::move(running.Apply);
    };
    try {
        running.Apply(progress);
    } catch (...) {
        putBack();
        throw;
    }
    putBack();
}

bool Tweens::Step(std::size_t index, Vector3& shakeOffset) {
    Tween& tween = _tweens[index];
    const float progress = tween.Duration > 0.0f ? tween.Elapsed / tween.Duration : 1.0f;
    const bool ended = progress >= 1.0f;
    switch (tween.Type) {
        case Kind::Move: {
            Transform& target = tween.Target.Get();
            if (!tween.Started) tween.Start = target.Position();
            target.SetPosition(ended ? tween.End
                                     : tween.Start + (tween.End - tween.Start) * Evaluate(tween.Curve, progress));
            break;
        }
        case Kind::Value: break;
        case Kind::Shake: shakeOffset = ended ? Vector3::Zero() : ShakeOffset(tween); break;
    }
    tween.Started = true;
    // Last: it may move `tween`.
    if (tween.Type == Kind::Value) RunApply(index, ended ? 1.0f : Evaluate(tween.Curve, progress));
    return ended;
}

void Tweens::Advance() {
    _advancing = true;
    const float deltaTime = _runtime.Loop().DeltaTime();
    // Swapped out, so a completion callback that reaches Advance again finds its own lists.
    std::vector<std::function<void()>> completed;
    completed.swap(_completed);
    std::vector<std::pair<ObjectRef<Transform>, Vector3>> offsets;
    offsets.swap(_offsets);
    // Tweens added by the callbacks below wait for the next frame.
    const std::size_t count = _tweens.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween* tween = &_tweens[i];
        if (tween->Done) continue;
        if (!tween->Owner.Exists() || (tween->Type != Kind::Value && !tween->Target.Exists())) {
            tween->Done = true;
            continue;
        }
        tween->Elapsed += deltaTime;
        Vector3 offset;
        bool ended = false;
        try {
            ended = Step(i, offset);
        } catch (...) {
            Log::Error("A tween failed: " + DescribeException(std::current_exception()));
            _tweens[i].Done = true;
            continue;
        }
        // Taken again: a value tween's Apply may have added tweens, moving the list. Its index
        // holds, as the pass only marks the tweens it ends.
        tween = &_tweens[i];
        if (ended) {
            tween->Done = true;
            if (tween->OnComplete) completed.push_back(std::move(tween->OnComplete));
        } else if (tween->Type == Kind::Shake) {
            auto found = std::find_if(offsets.begin(), offsets.end(),
                                      [&](const auto& entry) { return entry.first == tween->Target; });
            if (found == offsets.end()) {
                offsets.emplace_back(tween->Target, offset);
            } else {
                found->second += offset;
            }
        }
    }
    for (auto& [target, offset] : offsets) {
        Transform& transform = target.Get();
        const Vector3 rest = transform.LocalPosition();
        transform.SetLocalPosition(rest + offset);
        _shaken.push_back({target, rest, transform.LocalPosition()});
    }
    offsets.clear();
    _offsets.swap(offsets);
    // By index: a ticker may add others, which wait for the next frame.
    const std::size_t tickerCount = _tickers.size();
    const auto staysAsleep = [&](const Ticker& ticker) {
        return ticker.Asleep && ticker.Clock + deltaTime < ticker.WakeAt &&
               static_cast<std::uint32_t>(*ticker.Watched) == ticker.WatchedValue;
    };
    for (std::size_t i = 0; i < tickerCount; ++i) {
        // Tickers live all over the heap, and the first read of each waits for memory: asking
        // for one a few places ahead overlaps that wait with the ticks in between. A ticker
        // that goes meanwhile only wastes the hint (prefetching never faults); one that will
        // not be ticked is not asked for, so the pass does not fill the cache with it.
        if (i + TickerPrefetchDistance < tickerCount) {
            const Ticker& ahead = _tickers[i + TickerPrefetchDistance];
            if (!ahead.Idle && !staysAsleep(ahead)) __builtin_prefetch(ahead.Ticked);
        }
        const Ticker ticker = _tickers[i];
        if (ticker.Ticked == nullptr || ticker.Idle) continue;
        if (staysAsleep(ticker)) {
            _tickers[i].Clock = ticker.Clock + deltaTime;
            continue;
        }
        try {
            ticker.Ticked->Tick(deltaTime);
        } catch (...) {
            const auto* owner = _tickers[i].Ticked != nullptr ? dynamic_cast<const Component*>(ticker.Ticked) : nullptr;
            const std::string what = owner != nullptr ? owner->Describe() : "A ticked component";
            Log::Error(what + " failed to advance: " + DescribeException(std::current_exception()));
        }
    }
    DropGoneTickers();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _tweens.size(); ++i) {
        Tween& tween = _tweens[i];
        if (tween.Done) {
            Recycle(tween);
            FreeSlot(tween.Slot);
            continue;
        }
        if (kept != i) _tweens[kept] = std::move(tween);
        _slots[_tweens[kept].Slot].Index = static_cast<std::uint32_t>(kept);
        ++kept;
    }
    _tweens.erase(_tweens.begin() + static_cast<std::ptrdiff_t>(kept), _tweens.end());
    _advancing = false;
    for (const auto& callback : completed) RunGuarded(callback, "A tween's completion callback");
    completed.clear();
    if (_completed.empty()) _completed.swap(completed);
}

void Tweens::RestoreShaken() {
    // Newest first, so a target shaken by two frames' entries ends at the oldest rest point.
    for (auto it = _shaken.rbegin(); it != _shaken.rend(); ++it) {
        Transform* transform = it->Target.TryGet();
        if (transform != nullptr && transform->LocalPosition() == it->Applied) transform->SetLocalPosition(it->Rest);
    }
    _shaken.clear();
}

void Tweens::Remove(TweenHandle handle, bool complete) {
    std::size_t index = Find(handle);
    if (index == NotFound || _tweens[index].Done) return;
    _tweens[index].Done = true;
    std::function<void()> callback;
    if (complete && _tweens[index].Owner.Exists()) {
        try {
            Tween& found = _tweens[index];
            if (found.Type == Kind::Move && found.Target.Exists()) found.Target.Get().SetPosition(found.End);
            if (found.Type == Kind::Value) RunApply(index, 1.0f);
        } catch (...) {
            Log::Error("A tween failed: " + DescribeException(std::current_exception()));
        }
        // Apply may have added or killed tweens, moving this one; it keeps its slot (done)
        // unless Apply stepped a frame, which dropped it with its callback.
        index = Find(handle);
        if (index == NotFound) return;
        callback = std::move(_tweens[index].OnComplete);
    }
    if (!_advancing) {
        Recycle(_tweens[index]);
        FreeSlot(_tweens[index].Slot);
        _tweens.erase(_tweens.begin() + static_cast<std::ptrdiff_t>(index));
        for (std::size_t i = index; i < _tweens.size(); ++i)
            _slots[_tweens[i].Slot].Index = static_cast<std::uint32_t>(i);
    }
    RunGuarded(callback, "A tween's completion callback");
}

void Tweens::Recycle(Tween& tween) {
    if (tween.Path != NoPath) {
        _freePaths.push_back(tween.Path);
        tween.Path = NoPath;
    }
    if (tween.Points.capacity() == 0) return;
    tween.Points.clear();
    _sparePoints.push_back(std::move(tween.Points));
}

void Tweens::Kill(TweenHandle tween, bool complete) {
    if (tween.Valid()) Remove(tween, complete);
}

std::size_t Tweens::KillTweensOf(const Object& target, bool complete) {
    // Every unit leaving the field asks; a removal's callback may ask again, so each call has its own.
    std::vector<TweenHandle, RecyclingAllocator<TweenHandle>> handles;
    for (const Tween& tween : _tweens) {
        if (tween.Done) continue;
        if (tween.Owner.TryGet() == &target || tween.Target.TryGet() == &target) handles.push_back(HandleOf(tween));
    }
    for (TweenHandle handle : handles) Remove(handle, complete);
    return handles.size();
}

bool Tweens::IsPlaying(TweenHandle tween) const {
    const std::size_t index = Find(tween);
    return index != NotFound && !_tweens[index].Done;
}

void Tweens::AddTicker(Component& component) {
    auto* ticked = dynamic_cast<ITicked*>(&component);
    if (ticked == nullptr) throw Exception(component.Describe() + " cannot be ticked: it does not implement ITicked.");
    // A component is ticked by the first service it was added to, until it dies.
    if (ticked->_tweens != nullptr) {
        if (ticked->_tweens == this) _tickers[ticked->_tickerSlot].Idle = false;
        return;
    }
    ticked->_tweens = this;
    ticked->_tickerSlot = _tickers.size();
    _tickers.push_back({ticked});
}

void Tweens::DropTicker(ITicked& ticked) noexcept {
    _tickers[ticked._tickerSlot].Ticked = nullptr;
    ticked._tweens = nullptr;
    ++_droppedTickers;
}

void Tweens::DropGoneTickers() {
    if (_droppedTickers == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _tickers.size(); ++i) {
        if (_tickers[i].Ticked == nullptr) continue;
        if (kept != i) {
            _tickers[kept] = _tickers[i];
            _tickers[kept].Ticked->_tickerSlot = kept;
        }
        ++kept;
    }
    _tickers.resize(kept);
    _droppedTickers = 0;
}

}  // namespace Engine
