#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/RecyclingAllocator.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ObjectRef.h"
#include "engine/tasks/Cancellation.h"
#include "engine/tasks/Task.h"
#include "framework/mvvm/ViewLogic.h"
#include "game/battle/IUnitViewModel.h"
#include "game/battle/units/BulletLayout.h"
#include "game/battle/units/UnitLayout.h"

namespace Pellmar::GamePlay {

// Shows one unit's combat model on one pooled unit layout, for one life: damage numbers, the
// hit highlight and shake, strike animations with muzzle flash and bullet, the health bar and
// the death picture; and carries out the moves the model asks for. Pictures only show what
// the model has already decided.
//
// Must be owned by a std::shared_ptr (the view-logic factory makes it so): flows that outlive
// a call (moves, the first fetch of a bullet) keep it alive until they end.
//
// The pictures of strikes and hits reuse what the view already holds: a hit adds an end time
// to the running highlight, and a ranged unit keeps the bullets it fetched (hidden between
// flights) and flies an idle one again; the unit's pictures advance through UnitPictures.
//
// De-initialising leaves nothing on the layout for its next unit: the handlers leave the
// model, the move under way, highlights, shakes and bullet flights stop (the view's bullets go
// back to the pool at once) and the sprite gets its normal material back.
class UnitViewLogic final : public Orvelt::MVVM::ViewLogic<UnitLayout, IUnitViewModel>,
                            public std::enable_shared_from_this<UnitViewLogic> {
public:
    // Animation states the view plays, and the muzzle flash's state.
    static constexpr const char* IdleState = "Idle";
    static constexpr const char* RunState = "Run";
    static constexpr const char* AttackState = "Attack";
    static constexpr const char* DieState = "Die";
    static constexpr const char* FlashState = "Animation";
    // Layout key of the bullet template, and a bullet's flight time in seconds.
    static constexpr const char* BulletKey = "bullet";
    static constexpr float BulletFlightTime = 0.15f;
    // The hit shake's strength (world units) and direction changes.
    static constexpr float ShakeStrength = 0.1f;
    static constexpr int ShakeVibrato = 30;
    static constexpr float ShakeRandomness = 90.0f;

    UnitViewLogic() = default;

    // The layout this view drives. Throws when the view has none (or it has been destroyed).
    Pellmar::GamePlay::UnitLayout& UnitLayout() const { return RequireLayout(); }

protected:
    friend class UnitPictures;

    Engine::Task<> AssembleSubViewLogics() override;
    Engine::Task<> InitializeInternal() override;
    void DeInitializeInternal() override;

private:
    void ViewModelOnDamageReceived(float damage);
    void ViewModelOnDamageDealt(float damage, const std::shared_ptr<IUnitViewModel>& target);
    void ViewModelOnDie();
    Engine::Task<> MoveTo(Engine::Vector3 position, float time);
    Engine::Task<> MoveWithSpeed(Engine::Vector3 position, float speed);
    Engine::Vector3 Center();
    void OnHealthChanged();

    void Highlight(float duration);
    void ShowStrike(const std::shared_ptr<IUnitViewModel>& target);
    // The slow path of a ranged strike: no bullet of the view's is idle.
    Engine::Task<> FetchBulletAndFly(std::shared_ptr<IUnitViewModel> target);
    void Fly(std::size_t bullet, const IUnitViewModel& target);
    // Advances the highlight and the bullets by the frame `frame`; false once neither runs.
    bool AdvancePictures(float deltaTime, std::uint64_t frame);
    // Cancels the move under way and starts a new source; returns its token.
    Engine::CancellationToken BeginMove();
    IAnimator& Animator() const;
    // The same for a layout already at hand.
    static IAnimator& AnimatorOf(Pellmar::GamePlay::UnitLayout& layout);
    void ReleaseBullet(const Engine::ObjectRef<BulletLayout>& bullet);

    // The move under way; replaced by every move.
    std::shared_ptr<Engine::CancellationSource> _moveCancellationTokenSource;
    // Cancelled at de-initialisation: a bullet on its way from the pool goes straight back.
    Engine::CancellationSource _life;

    // One entry per frame with a hit still highlighted, oldest first: each restores the normal
    // material when its delay is over, so the first hit of overlapping ones ends the highlight.
    struct HighlightEnd {
        std::uint64_t StartFrame = 0;
        double ElapsedSeconds = 0.0;
    };
    std::vector<HighlightEnd, Engine::RecyclingAllocator<HighlightEnd>> _highlights;
    int _highlightMilliseconds = 0;
    // The duration `_highlightMilliseconds` was worked out from (NaN: none yet): every hit on
    // the hero highlights it with the same one.
    float _highlightSeconds = std::numeric_limits<float>::quiet_NaN();

    // The bullets this view holds from the pool until de-initialisation.
    struct Bullet {
        Engine::ObjectRef<BulletLayout> Layout;
        bool Flying = false;
        std::uint64_t StartFrame = 0;
        Engine::Vector3 Start;
        Engine::Vector3 End;
        float Elapsed = 0.0f;
    };
    using Bullets = std::vector<Bullet, Engine::RecyclingAllocator<Bullet>>;
    Bullets _bullets;
    bool _picturesRunning = false;  // on UnitPictures' list

    Engine::EventHandlerId _damageReceivedHandler = 0;
    Engine::EventHandlerId _damageDealtHandler = 0;
    Engine::EventHandlerId _dieHandler = 0;
    Engine::EventHandlerId _movingRequestedHandler = 0;
    Engine::EventHandlerId _movingWithSpeedRequestedHandler = 0;
    Engine::EventHandlerId _centerRequestedHandler = 0;
};

}  // namespace Pellmar::GamePlay
