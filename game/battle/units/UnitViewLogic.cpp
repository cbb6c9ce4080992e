#include "game/battle/units/UnitViewLogic.h"

#include <algorithm>

#include "engine/core/Exception.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/core/TimeUnits.h"
#include "engine/scene/GameObject.h"
#include "engine/tasks/Awaitables.h"
#include "engine/tasks/FireAndForget.h"
#include "engine/tasks/OperationCanceledException.h"
#include "engine/tweens/Tweens.h"
#include "framework/helpers/movement/MoveObjectUtils.h"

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

    _damageReceivedHandler = ViewModel->DamageReceived().Add([this](float damage) { ViewModelOnDamageReceived(damage); });
    _damageDealtHandler = ViewModel->DamageDealt().Add(
        [this](float damage, std::shared_ptr<IUnitViewModel> target) { ViewModelOnDamageDealt(damage, std::move(target)); });
    _dieHandler = ViewModel->Die().Add([this] { ViewModelOnDie(); });
    _movingRequestedHandler =
        ViewModel->MovingRequested().Add([this](Engine::Vector3 position, float time) { return MoveTo(position, time); });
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
    std::vector<Engine::ObjectRef<BulletLayout>> bullets;
    bullets.swap(_bulletsInFlight);
    for (const auto& bullet : bullets) ReleaseBullet(bullet);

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

void UnitViewLogic::ViewModelOnDamageReceived(float damage) {
    Pellmar::GamePlay::UnitLayout& layout = RequireLayout();
    if (layout.ShowDamageImpact()) {
        Engine::Forget(Highlight(layout.HighlightDuration()));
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

void UnitViewLogic::ViewModelOnDamageDealt(float /*damage*/, std::shared_ptr<IUnitViewModel> target) {
    Engine::Forget(ShowStrike(std::move(target)));
}

void UnitViewLogic::ViewModelOnDie() {
    if (_moveCancellationTokenSource) _moveCancellationTokenSource->Cancel();
    Pellmar::GamePlay::UnitLayout& layout = RequireLayout();
    if (layout.IsMelee()) {
        layout.HealthSlider().GetGameObject().SetActive(false);
        layout.SpriteRenderer().GetGameObject().SetActive(false);
    }
    if (Engine::ParticleEffect* effect = layout.DeathVFX()) effect->Play();
    Animator().Play(DieState);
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

Engine::Task<> UnitViewLogic::Highlight(float duration) {
    const auto self = shared_from_this();
    RequireLayout().SpriteRenderer().SetMaterial(RequireLayout().HighlightMaterial());
    bool cancelled = false;
    try {
        co_await Engine::Delay(Engine::SecondsToMilliseconds(duration), _life.Token());
    } catch (const Engine::OperationCanceledException&) {
        // De-initialisation has put the normal material back already.
        cancelled = true;
    }
    if (cancelled) co_return;
    // Overlapping hits each run their own highlight: the first to end restores the material.
    RequireLayout().SpriteRenderer().SetMaterial(RequireLayout().Material());
}

Engine::Task<> UnitViewLogic::ShowStrike(std::shared_ptr<IUnitViewModel> target) {
    const auto self = shared_from_this();
    Animator().Play(AttackState);
    if (RequireLayout().IsMelee()) co_return;
    RequireLayout().FlashAnimator().Play(FlashState);
    if (!LayoutFactory()) throw Engine::Exception("The unit view has no layout factory to take a bullet from.");

    const Engine::ObjectRef<BulletLayout> bullet = co_await LayoutFactory()->Get<BulletLayout>(BulletKey);
    if (bullet.IsEmpty()) throw Engine::Exception("The \"bullet\" template has no bullet layout.");
    if (_life.IsCancellationRequested()) {
        // The unit left the field while the bullet was fetched.
        LayoutFactory()->Release(bullet);
        co_return;
    }
    if (!target) throw Engine::Exception("A strike picture has no target to fly the bullet to.");

    Pellmar::GamePlay::UnitLayout& layout = RequireLayout();
    bullet->GetTransform().SetParent(&layout.GetTransform(), true);
    const Engine::Vector3 start = layout.Emitter().Position();
    const Engine::Vector3 end{target->Center().X, start.Y, start.Z};
    _bulletsInFlight.push_back(bullet);
    co_await MoveObjectUtils::Move(bullet->GetGameObject(), start, end, BulletFlightTime, _life.Token());

    // De-initialisation gives back the bullets still flying itself.
    const auto found = std::find(_bulletsInFlight.begin(), _bulletsInFlight.end(), bullet);
    if (found == _bulletsInFlight.end()) co_return;
    _bulletsInFlight.erase(found);
    ReleaseBullet(bullet);
}

Engine::CancellationToken UnitViewLogic::BeginMove() {
    if (_moveCancellationTokenSource) _moveCancellationTokenSource->Cancel();
    _moveCancellationTokenSource = std::make_shared<Engine::CancellationSource>();
    return _moveCancellationTokenSource->Token();
}

IAnimator& UnitViewLogic::Animator() const {
    IAnimator* animator = RequireLayout().Animator();
    if (animator == nullptr)
        throw Engine::Exception("The unit layout on '" + RequireLayout().GetGameObject().Name() +
                                "' has no animator: it has not been initialised.");
    return *animator;
}

void UnitViewLogic::ReleaseBullet(const Engine::ObjectRef<BulletLayout>& bullet) {
    if (LayoutFactory()) LayoutFactory()->Release(bullet);
}

}  // namespace Pellmar::GamePlay
