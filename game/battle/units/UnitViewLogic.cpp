#include "game/battle/units/UnitViewLogic.h"

#include <algorithm>

#include "engine/core/Exception.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TimeUnits.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/tweens/Tweens.h"
#include "framework/helpers/movement/MoveObjectUtils.h"
#include "game/battle/units/UnitPictures.h"

namespace Pellmar::GamePlay {

using Orvelt::Utils::MoveObjectUtils;

Engine::Task<> UnitViewLogic::AssembleSubViewLogics() { co_return; }

Engine::Task<> UnitViewLogic::InitializeInternal() {
    if (!ViewModel) throw Engine::Exception("The unit view has no view model.");
    Pellmar::GamePlay::UnitLayout& layout = RequireLayout();

    // A melee unit's death hid these on the layout's last use.
    layout.HealthSlider().GetGameObject().SetActive(true);
    layout.SpriteRenderer().GetGameObject().SetActive(true);
    Engine::UI::Label& header = layout.Header();
    header.GetGameObject().SetActive(layout.ShowHeader());
    header.SetText(ViewModel->Header());
    // The last unit's hit numbers and muzzle flash may still be showing.
    if (Engine::DamageNumber* numbers = layout.DamageNumber()) numbers->Clear();
    if (!layout.IsMelee()) layout.FlashAnimator().Play(FlashState, 0, 1.0f);

    _damageReceivedHandler =
        ViewModel->DamageReceived().Add([this](float damage) { ViewModelOnDamageReceived(damage); });
    _damageDealtHandler =
        ViewModel->DamageDealt().Add([this](float damage, const std::shared_ptr<IUnitViewModel>& target) {
            ViewModelOnDamageDealt(damage, target);
        });
    _dieHandler = ViewModel->Die().Add([this] { ViewModelOnDie(); });
    _movingRequestedHandler = ViewModel->MovingRequested().Add(
        [this](Engine::Vector3 position, float time) { return MoveTo(position, time); });
    _movingWithSpeedRequestedHandler = ViewModel->MovingWithSpeedRequested().Add(
        [this](Engine::Vector3 position, float speed) { return MoveWithSpeed(position, speed); });
    _centerRequestedHandler = ViewModel->CenterRequested().Add([this] { return Center(); });

    // The reactive value answers at once, so the bar is right from now on.
    Disposables.push_back(ViewModel->HitPoints().Subscribe([this](const float&) { OnHealthChanged(); }));

    Animator().Play(IdleState);
    co_return;
}

void UnitViewLogic::DeInitializeInternal() {
    if (ViewModel) {
        ViewModel->DamageReceived().Remove(_damageReceivedHandler);
        ViewModel->DamageDealt().Remove(_damageDealtHandler);
        ViewModel->Die().Remove(_dieHandler);
        ViewModel->MovingRequested().Remove(_movingRequestedHandler);
        ViewModel->MovingWithSpeedRequested().Remove(_movingWithSpeedRequestedHandler);
        ViewModel->CenterRequested().Remove(_centerRequestedHandler);
    }

    // The layout goes back to the pool next and may serve another unit in this very frame:
    // nothing of this unit may go on acting on it.
    if (_moveCancellationTokenSource) _moveCancellationTokenSource->Cancel();
    _life.Cancel();
    _highlights.clear();
    Bullets bullets;
    bullets.swap(_bullets);
    for (const Bullet& bullet : bullets) {
        // Hidden between flights; the pool hands out what it is given back as it is.
        if (BulletLayout* layout = bullet.Layout.TryGet()) layout->GetGameObject().SetActive(true);
        ReleaseBullet(bullet.Layout);
    }

    Pellmar::GamePlay::UnitLayout* layout = Layout.TryGet();
    if (layout == nullptr) return;
    if (Engine::Runtime::HasCurrent())
        Engine::Runtime::Current().Service<Engine::Tweens>().KillTweensOf(layout->GetTransform());
    // The part may be missing on a broken template; then there is nothing to put back.
    try {
        layout->SpriteRenderer().SetMaterial(layout->Material());
    } catch (const Engine::Exception&) {
    }
}

namespace {

// The pictures used to run as flows of their own: a broken template still fails them alone,
// reported as a failed flow is, and never the strike or the hit the model is dealing.
template <class Show>
void ShowGuarded(Show&& show) {
    try {
        show();
    } catch (...) {
        Engine::detail::ReportUnobservedFailure(std::current_exception());
    }
}

}  // namespace

void UnitViewLogic::ViewModelOnDamageReceived(float damage) {
    Pellmar::GamePlay::UnitLayout& layout = RequireLayout();
    if (layout.ShowDamageImpact()) {
        ShowGuarded([&] { Highlight(layout.HighlightDuration()); });
        Engine::ShakeSettings shake;
        shake.Duration = layout.HighlightDuration();
        shake.Strength = ShakeStrength;
        shake.Vibrato = ShakeVibrato;
        shake.Randomness = ShakeRandomness;
        shake.FadeOut = true;
        Engine::Runtime::Current().Service<Engine::Tweens>().ShakePosition(layout.GetTransform(), shake);
    }
    if (layout.ShowDamageNumbers()) {
        if (Engine::DamageNumber* numbers = layout.DamageNumber()) {
            Engine::Transform& anchor = layout.DamageNumberPosition();
            numbers->Spawn(anchor.Position(), damage, &anchor);
        }
    }
}

void UnitViewLogic::ViewModelOnDamageDealt(float /*damage*/, const std::shared_ptr<IUnitViewModel>& target) {
    ShowGuarded([&] { ShowStrike(target); });
}

void UnitViewLogic::ViewModelOnDie() {
    if (_moveCancellationTokenSource) _moveCancellationTokenSource->Cancel();
    Pellmar::GamePlay::UnitLayout& layout = RequireLayout();
    if (layout.IsMelee()) {
        layout.HealthSlider().GetGameObject().SetActive(false);
        layout.SpriteRenderer().GetGameObject().SetActive(false);
    }
    if (Engine::ParticleEffect* effect = layout.DeathVFX()) effect->Play();
    AnimatorOf(layout).Play(DieState);
}

Engine::Task<> UnitViewLogic::MoveTo(Engine::Vector3 position, float time) {
    const auto self = shared_from_this();
    Animator().Play(RunState);
    const Engine::CancellationToken token = BeginMove();
    Engine::GameObject& go = RequireLayout().GetGameObject();
    co_await MoveObjectUtils::Move(go, go.GetTransform().Position(), position, time, token);
    // Cancelled by the unit's death or by a newer move, which play their own states.
    if (token.IsCancellationRequested()) co_return;
    Animator().Play(IdleState);
}

Engine::Task<> UnitViewLogic::MoveWithSpeed(Engine::Vector3 position, float speed) {
    const auto self = shared_from_this();
    // A random phase, so units walking side by side do not step in time.
    const float phase = Engine::Runtime::Current().Service<Engine::Random>().Value();
    Animator().Play(RunState, 0, phase);
    const Engine::CancellationToken token = BeginMove();
    Engine::GameObject& go = RequireLayout().GetGameObject();
    co_await MoveObjectUtils::MoveWithSpeed(go, go.GetTransform().Position(), position, speed, token);
    if (token.IsCancellationRequested()) co_return;
    Animator().Play(IdleState);
}

Engine::Vector3 UnitViewLogic::Center() { return RequireLayout().SpriteRenderer().GetTransform().Position(); }

void UnitViewLogic::OnHealthChanged() {
    const float full = ViewModel->FullHitPoints().Value();
    // A unit with no hit points at all shows an empty bar rather than a division by zero.
    const float value = full > 0.0f ? ViewModel->HitPoints().Value() / full : 0.0f;
    RequireLayout().HealthSlider().SetValue(value);
}

void UnitViewLogic::Highlight(float duration) {
    Pellmar::GamePlay::UnitLayout& layout = UnitLayout();
    layout.SpriteRenderer().SetMaterial(layout.HighlightMaterial());
    Engine::Runtime& runtime = Engine::Runtime::Current();
    const std::uint64_t frame = runtime.Loop().FrameCount();
    if (!(duration == _highlightSeconds)) {
        _highlightMilliseconds = std::max(0, Engine::SecondsToMilliseconds(duration));
        _highlightSeconds = duration;
    }
    // Hits in one frame would all end in one frame: one entry stands for them all.
    if (_highlights.empty() || _highlights.back().StartFrame != frame) _highlights.push_back({frame, 0.0});
    runtime.Service<UnitPictures>().Add(*this);
}

void UnitViewLogic::ShowStrike(const std::shared_ptr<IUnitViewModel>& target) {
    Pellmar::GamePlay::UnitLayout& layout = RequireLayout();
    AnimatorOf(layout).Play(AttackState);
    if (layout.IsMelee()) return;
    layout.FlashAnimator().Play(FlashState);
    if (target) {
        std::erase_if(_bullets, [](const Bullet& bullet) { return !bullet.Layout.Exists(); });
        for (std::size_t i = 0; i < _bullets.size(); ++i) {
            if (_bullets[i].Flying) continue;
            _bullets[i].Layout->GetGameObject().SetActive(true);
            Fly(i, *target);
            return;
        }
    }
    Engine::Forget(FetchBulletAndFly(target));
}

Engine::Task<> UnitViewLogic::FetchBulletAndFly(std::shared_ptr<IUnitViewModel> target) {
    const auto self = shared_from_this();
    if (!LayoutFactory()) throw Engine::Exception("The unit view has no layout factory to take a bullet from.");
    const Engine::ObjectRef<BulletLayout> bullet = co_await LayoutFactory()->Get<BulletLayout>(BulletKey);
    if (bullet.IsEmpty()) throw Engine::Exception("The \"bullet\" template has no bullet layout.");
    if (_life.IsCancellationRequested()) {
        // The unit left the field while the bullet was fetched.
        LayoutFactory()->Release(bullet);
        co_return;
    }
    if (!target) {
        LayoutFactory()->Release(bullet);
        throw Engine::Exception("A strike picture has no target to fly the bullet to.");
    }
    bullet->GetTransform().SetParent(&UnitLayout().GetTransform(), true);
    Bullet kept;
    kept.Layout = bullet;
    _bullets.push_back(kept);
    Fly(_bullets.size() - 1, *target);
}

void UnitViewLogic::Fly(std::size_t index, const IUnitViewModel& target) {
    Bullet& bullet = _bullets[index];
    const Engine::Vector3 start = UnitLayout().Emitter().Position();
    bullet.Start = start;
    bullet.End = {target.Center().X, start.Y, start.Z};
    bullet.Flying = true;
    // As a timed move's first step: it stands at the start this frame and counts this frame's time.
    Engine::Runtime& runtime = Engine::Runtime::Current();
    bullet.StartFrame = runtime.Loop().FrameCount();
    bullet.Layout->GetTransform().SetPosition(start);
    bullet.Elapsed = runtime.Loop().DeltaTime();
    runtime.Service<UnitPictures>().Add(*this);
}

bool UnitViewLogic::AdvancePictures(float deltaTime, std::uint64_t frame) {
    Pellmar::GamePlay::UnitLayout* layout = Layout.TryGet();
    if (layout == nullptr) {
        _highlights.clear();
        _bullets.clear();
        return false;
    }
    // Older hits have the longer sums, so the ones over are at the front.
    std::size_t over = 0;
    for (HighlightEnd& highlight : _highlights) {
        if (highlight.StartFrame >= frame) continue;
        highlight.ElapsedSeconds += deltaTime;
        if (highlight.ElapsedSeconds * 1000.0 >= _highlightMilliseconds) ++over;
    }
    if (over > 0) {
        _highlights.erase(_highlights.begin(), _highlights.begin() + static_cast<std::ptrdiff_t>(over));
        layout->SpriteRenderer().SetMaterial(layout->Material());
    }

    bool flying = false;
    for (Bullet& bullet : _bullets) {
        if (!bullet.Flying || bullet.StartFrame >= frame) {
            flying = flying || bullet.Flying;
            continue;
        }
        BulletLayout* shown = bullet.Layout.TryGet();
        if (shown == nullptr) {
            bullet.Flying = false;
            continue;
        }
        Engine::Transform& transform = shown->GetTransform();
        if (!(BulletFlightTime - bullet.Elapsed > 0.0f)) {
            // Home: hidden until the view's next strike flies it again.
            transform.SetPosition(bullet.End);
            shown->GetGameObject().SetActive(false);
            bullet.Flying = false;
            continue;
        }
        const float t = std::clamp(bullet.Elapsed / BulletFlightTime, 0.0f, 1.0f);
        transform.SetPosition(bullet.Start + (bullet.End - bullet.Start) * t);
        bullet.Elapsed += deltaTime;
        flying = true;
    }
    return flying || !_highlights.empty();
}

Engine::CancellationToken UnitViewLogic::BeginMove() {
    if (_moveCancellationTokenSource) _moveCancellationTokenSource->Cancel();
    _moveCancellationTokenSource = Engine::MakeRecycled<Engine::CancellationSource>();
    return _moveCancellationTokenSource->Token();
}

IAnimator& UnitViewLogic::Animator() const { return AnimatorOf(RequireLayout()); }

IAnimator& UnitViewLogic::AnimatorOf(Pellmar::GamePlay::UnitLayout& layout) {
    IAnimator* animator = layout.Animator();
    if (animator == nullptr)
        throw Engine::Exception("The unit layout on '" + layout.GetGameObject().Name() +
                                "' has no animator: it has not been initialised.");
    return *animator;
}

void UnitViewLogic::ReleaseBullet(const Engine::ObjectRef<BulletLayout>& bullet) {
    if (LayoutFactory()) LayoutFactory()->Release(bullet);
}

}  // namespace Pellmar::GamePlay
