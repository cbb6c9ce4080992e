#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/render/Material.h"
#include "tests/game/battle/units/UnitViewFixture.h"

namespace BattleViewTesting {
namespace {

Engine::Animator& SpriteAnimator(UnitViewLogic& view) {
    return *view.UnitLayout().SpriteRenderer().GetGameObject().GetComponent<Engine::Animator>();
}
const std::string& MaterialName(UnitViewLogic& view) { return view.UnitLayout().SpriteRenderer().GetMaterial().Name(); }

class UnitView : public UnitViewTest {
public:
    void SetUpUnits(UnitSpec spec = {}) {
        AddTemplate("unit", UnitTemplateJson(spec));
        UnitSpec melee = spec;
        melee.IsMelee = true;
        AddTemplate("melee", UnitTemplateJson(melee));
        AddTemplate("bullet", BulletTemplateJson);
        Build();
    }
};

TEST_F(UnitView, InitialisingShowsTheUnitAndPlaysIdle) {
    SetUpUnits();
    auto model = std::make_shared<ScriptedUnit>(120.0f, "Goblin");
    model->Hp.SetValue(30.0f);
    auto view = MakeView("unit", model, {2, 0, 0});
    Initialize(*view);

    EXPECT_EQ(SpriteAnimator(*view).CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(view->UnitLayout().HealthSlider().Value(), 0.25f);
    EXPECT_EQ(view->UnitLayout().Header().Text(), "Goblin");
    EXPECT_TRUE(view->UnitLayout().Header().GetGameObject().ActiveSelf());
    // The model's centre is the sprite's world position.
    EXPECT_EQ(model->Center(), (Engine::Vector3{2, 0.5f, 0}));

    model->Hp.SetValue(90.0f);
    EXPECT_FLOAT_EQ(view->UnitLayout().HealthSlider().Value(), 0.75f);
}

TEST_F(UnitView, AUnitWithNoFullHitPointsShowsAnEmptyBar) {
    SetUpUnits();
    auto model = std::make_shared<ScriptedUnit>(0.0f);
    auto view = MakeView("unit", model);
    Initialize(*view);
    EXPECT_FLOAT_EQ(view->UnitLayout().HealthSlider().Value(), 0.0f);
}

TEST_F(UnitView, AMoveEndsInIdleUnlessDeathOrANewerMoveCancelledIt) {
    SetUpUnits();
    auto model = std::make_shared<ScriptedUnit>();
    auto view = MakeView("melee", model, {6, 0, 0});
    Initialize(*view);

    // A plain move: "Run" on the way, "Idle" on arrival, exactly on the target.
    auto move = model->MoveTo({4, 0, 0}, 0.5f);
    EXPECT_EQ(SpriteAnimator(*view).CurrentState(), "Run");
    Step(40);
    ASSERT_TRUE(move.IsCompleted());
    EXPECT_EQ(SpriteAnimator(*view).CurrentState(), "Idle");
    EXPECT_EQ(view->UnitLayout().GetTransform().Position(), (Engine::Vector3{4, 0, 0}));

    // A second move during the first: the first one's end plays nothing.
    auto first = model->MoveTo({0, 0, 0}, 1.0f);
    Step(8);
    auto second = model->MoveTo({3, 0, 0}, 1.0f);
    Step(8);
    ASSERT_TRUE(first.IsCompleted());
    EXPECT_EQ(SpriteAnimator(*view).CurrentState(), "Run");
    Step(64);
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_EQ(SpriteAnimator(*view).CurrentState(), "Idle");

    // Death on the way: "Die" stays, the body stops where it fell.
    auto approach = model->MoveTo({-3, 0, 0}, 1.0f);
    Step(16);
    model->ReceiveDamage(500.0f);
    const Engine::Vector3 fell = view->UnitLayout().GetTransform().Position();
    Step(80);
    ASSERT_TRUE(approach.IsCompleted());
    EXPECT_EQ(SpriteAnimator(*view).CurrentState(), "Die");
    EXPECT_EQ(view->UnitLayout().GetTransform().Position(), fell);
}

TEST_F(UnitView, AMoveAtSpeedStartsRunAtARandomPhase) {
    SetUpUnits();
    auto model = std::make_shared<ScriptedUnit>();
    auto view = MakeView("unit", model, {5, 0, 0});
    Initialize(*view);
    // Two units set walking side by side do not step in time.
    auto other = std::make_shared<ScriptedUnit>();
    auto otherView = MakeView("unit", other, {5, 1, 0});
    Initialize(*otherView);
    auto move = model->MoveWithSpeed({4, 0, 0}, 2.0f);
    auto otherMove = other->MoveWithSpeed({4, 1, 0}, 2.0f);
    EXPECT_EQ(SpriteAnimator(*view).CurrentState(), "Run");
    const float phase = SpriteAnimator(*view).Playback().NormalizedTime();
    const float otherPhase = SpriteAnimator(*otherView).Playback().NormalizedTime();
    EXPECT_GE(phase, 0.0f);
    EXPECT_LE(phase, 1.0f);
    EXPECT_NE(phase, otherPhase);
    Step(40);
    ASSERT_TRUE(move.IsCompleted());
    EXPECT_EQ(SpriteAnimator(*view).CurrentState(), "Idle");
    EXPECT_EQ(view->UnitLayout().GetTransform().Position(), (Engine::Vector3{4, 0, 0}));
}

TEST_F(UnitView, AMeleeDeathHidesSpriteAndBarUntilTheLayoutServesAgain) {
    SetUpUnits();
    auto first = std::make_shared<ScriptedUnit>();
    auto view = MakeView("melee", first);
    Initialize(*view);
    UnitLayout* layout = &view->UnitLayout();

    first->ReceiveDamage(100.0f);
    EXPECT_FALSE(layout->SpriteRenderer().GetGameObject().ActiveSelf());
    EXPECT_FALSE(layout->HealthSlider().GetGameObject().ActiveSelf());
    EXPECT_TRUE(layout->DeathVFX()->IsPlaying());
    EXPECT_EQ(SpriteAnimator(*view).CurrentState(), "Die");
    view->DeInitialize();

    auto next = std::make_shared<ScriptedUnit>(100.0f, "Orc");
    auto again = MakeView("melee", next);
    ASSERT_EQ(&again->UnitLayout(), layout);  // the pool handed out the same picture
    Initialize(*again);
    EXPECT_TRUE(layout->SpriteRenderer().GetGameObject().ActiveSelf());
    EXPECT_TRUE(layout->HealthSlider().GetGameObject().ActiveSelf());
    EXPECT_FLOAT_EQ(layout->HealthSlider().Value(), 1.0f);
    EXPECT_EQ(layout->Header().Text(), "Orc");
    EXPECT_EQ(SpriteAnimator(*again).CurrentState(), "Idle");

    // A ranged unit's body stays visible when it dies.
    auto ranged = std::make_shared<ScriptedUnit>();
    auto rangedView = MakeView("unit", ranged);
    Initialize(*rangedView);
    ranged->ReceiveDamage(100.0f);
    EXPECT_TRUE(rangedView->UnitLayout().SpriteRenderer().GetGameObject().ActiveSelf());
    EXPECT_EQ(SpriteAnimator(*rangedView).CurrentState(), "Die");
}

TEST_F(UnitView, ARangedStrikeFliesOneBulletLevelWithTheEmitterInAFewFrames) {
    SetUpUnits();
    auto shooter = std::make_shared<ScriptedUnit>();
    auto target = std::make_shared<ScriptedUnit>();
    auto view = MakeView("unit", shooter, {0, 1, 0});
    auto targetView = MakeView("unit", target, {5, 3, 0});
    Initialize(*view);
    Initialize(*targetView);
    Step();  // strikes come inside a frame

    shooter->Strike(10.0f, target);
    EXPECT_EQ(SpriteAnimator(*view).CurrentState(), "Attack");
    EXPECT_EQ(view->UnitLayout().FlashAnimator().CurrentState(), "Animation");
    // The pool makes the first bullet from its template, which may take a frame.
    Pellmar::GamePlay::BulletLayout* bullet = nullptr;
    for (int frame = 0; frame < 3 && bullet == nullptr; ++frame) {
        bullet = view->UnitLayout().GetGameObject().GetComponentInChildren<Pellmar::GamePlay::BulletLayout>();
        if (bullet == nullptr) Step();
    }
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(HandedOut("bullet"), 1);
    EXPECT_EQ(Idle("bullet"), 0);
    const Engine::Vector3 emitter = view->UnitLayout().Emitter().Position();  // (0.4, 1.5)
    EXPECT_EQ(bullet->GetTransform().Position(), emitter);
    // 0.15 s at 1/64 s a frame: on its way for nine frames, home in the tenth.
    float lastX = emitter.X;
    for (int frame = 1; frame <= 9; ++frame) {
        Step();
        const Engine::Vector3 at = bullet->GetTransform().Position();
        EXPECT_GT(at.X, lastX) << frame;
        EXPECT_FLOAT_EQ(at.Y, emitter.Y) << frame;
        EXPECT_FLOAT_EQ(at.Z, emitter.Z) << frame;
        lastX = at.X;
        EXPECT_EQ(Idle("bullet"), 0) << frame;
    }
    Step();
    // The end keeps the emitter's height, not the target centre's (5, 3.5). Home, the bullet
    // hides and stays the view's for its next strike.
    EXPECT_EQ(bullet->GetTransform().Position(), (Engine::Vector3{5, emitter.Y, emitter.Z}));
    EXPECT_FALSE(bullet->GetGameObject().ActiveSelf());
    EXPECT_EQ(HandedOut("bullet"), 1);

    // The next strike flies the same bullet again, at once and from the emitter.
    shooter->Strike(10.0f, target);
    EXPECT_TRUE(bullet->GetGameObject().ActiveSelf());
    EXPECT_EQ(bullet->GetTransform().Position(), emitter);
    EXPECT_EQ(HandedOut("bullet"), 1);
    // A strike while it flies takes a second one; both stay with the view.
    Step(4);
    shooter->Strike(10.0f, target);
    for (int frame = 0; frame < 3 && HandedOut("bullet") < 2; ++frame) Step();
    EXPECT_EQ(HandedOut("bullet"), 2);
    Step(12);
    EXPECT_FALSE(bullet->GetGameObject().ActiveSelf());
    EXPECT_EQ(Idle("bullet"), 0);

    // De-initialising gives both back, shown again for whoever takes them next.
    view->DeInitialize();
    EXPECT_EQ(Idle("bullet"), 2);
    EXPECT_EQ(HandedOut("bullet"), 0);
    EXPECT_TRUE(bullet->GetGameObject().ActiveSelf());
}

TEST_F(UnitView, AMeleeStrikePlaysAttackOnly) {
    SetUpUnits();
    auto striker = std::make_shared<ScriptedUnit>();
    auto target = std::make_shared<ScriptedUnit>();
    auto view = MakeView("melee", striker);
    Initialize(*view);
    striker->Strike(10.0f, target);
    EXPECT_EQ(SpriteAnimator(*view).CurrentState(), "Attack");
    EXPECT_EQ(view->UnitLayout().FlashAnimator().CurrentState(), "");
    Step(12);
    EXPECT_EQ(HandedOut("bullet"), 0);
    EXPECT_EQ(Idle("bullet"), 0);
}

TEST_F(UnitView, OverlappingHighlightsEndWhenTheFirstOneEnds) {
    SetUpUnits();
    auto model = std::make_shared<ScriptedUnit>(1000.0f);
    auto view = MakeView("unit", model);
    Initialize(*view);

    // Hits at 0 s and 0.3 s with a 0.5 s highlight, at 1/64 s a frame: the first ends 32
    // frames after it began, whatever the second is doing.
    model->ReceiveDamage(1.0f);
    EXPECT_EQ(MaterialName(*view), "highlight");
    Step(19);  // 0.297 s
    model->ReceiveDamage(1.0f);
    Step(12);  // 31 frames since the first hit
    EXPECT_EQ(MaterialName(*view), "highlight");
    Step();
    EXPECT_EQ(MaterialName(*view), "normal");
    // A third hit at 0.61 s: the second one's end (0.8 s) still ends the highlight.
    Step(7);
    model->ReceiveDamage(1.0f);
    model->ReceiveDamage(1.0f);  // two in one frame end together
    EXPECT_EQ(MaterialName(*view), "highlight");
    Step(11);
    EXPECT_EQ(MaterialName(*view), "highlight");
    Step();  // 0.797 s
    EXPECT_EQ(MaterialName(*view), "normal");
    Step(20);  // the third one's end, 32 frames after it began
    EXPECT_EQ(MaterialName(*view), "normal");
    // Nothing is left waiting: a fourth hit gets its whole highlight.
    model->ReceiveDamage(1.0f);
    Step(31);
    EXPECT_EQ(MaterialName(*view), "highlight");
    Step();
    EXPECT_EQ(MaterialName(*view), "normal");
}

TEST_F(UnitView, OverlappingShakesLeaveTheUnitWhereItStood) {
    SetUpUnits();
    auto model = std::make_shared<ScriptedUnit>(1000.0f);
    auto view = MakeView("unit", model, {1.25f, -0.5f, 0});
    Initialize(*view);
    Engine::Transform& transform = view->UnitLayout().GetTransform();

    bool moved = false;
    for (int i = 0; i < 5; ++i) {
        model->ReceiveDamage(1.0f);
        Step(4);
        moved = moved || transform.Position() != Engine::Vector3{1.25f, -0.5f, 0};
    }
    EXPECT_TRUE(moved);
    Step(64);
    EXPECT_EQ(transform.Position(), (Engine::Vector3{1.25f, -0.5f, 0}));
}

// Which pictures a hit shows for each setting of the layout's flags.
TEST_F(UnitView, HitPicturesFollowTheLayoutsFlags) {
    struct Case {
        UnitSpec Spec;
        bool Highlighted;
        bool Shaken;
        std::size_t Numbers;
    };
    const Case cases[] = {
        {{}, true, true, 1},
        {{.ShowDamageImpact = false}, false, false, 1},
        {{.ShowDamageNumbers = false}, true, true, 0},
        {{.WithDamageNumber = false}, true, true, 0},
        {{.ShowDamageImpact = false, .ShowDamageNumbers = false}, false, false, 0},
    };
    int index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(index);
        const std::string key = "unit" + std::to_string(index++);
        AddTemplate(key, UnitTemplateJson(test.Spec));
    }
    Build();
    index = 0;
    for (const Case& test : cases) {
        SCOPED_TRACE(index);
        auto model = std::make_shared<ScriptedUnit>();
        auto view = MakeView("unit" + std::to_string(index++), model, {0, 0, 0});
        Initialize(*view);
        const std::size_t tweensBefore = runtime.Service<Engine::Tweens>().Count();
        model->ReceiveDamage(12.5f);
        EXPECT_EQ(MaterialName(*view) == "highlight", test.Highlighted);
        EXPECT_EQ(runtime.Service<Engine::Tweens>().Count() > tweensBefore, test.Shaken);
        auto* numbers = view->UnitLayout().DamageNumber();
        EXPECT_EQ(numbers ? numbers->Numbers().size() : 0u, test.Numbers);
        if (test.Numbers > 0) {
            EXPECT_EQ(numbers->Numbers()[0].Text, "12.5");
        }
        view->DeInitialize();
        Step();
    }
}

TEST_F(UnitView, TheHeaderIsHiddenWhenTheLayoutSaysSo) {
    AddTemplate("quiet", UnitTemplateJson({.ShowHeader = false}));
    Build();
    auto model = std::make_shared<ScriptedUnit>(100.0f, "");
    auto view = MakeView("quiet", model);
    Initialize(*view);
    EXPECT_FALSE(view->UnitLayout().Header().GetGameObject().ActiveSelf());
    EXPECT_EQ(view->UnitLayout().Header().Text(), "");
}

TEST_F(UnitView, DeInitialisingLeavesNoHandlerOnTheModel) {
    SetUpUnits();
    auto model = std::make_shared<ScriptedUnit>();
    auto view = MakeView("unit", model);
    Initialize(*view);
    EXPECT_EQ(model->HandlerCount(), 6u);
    view->DeInitialize();
    EXPECT_EQ(model->HandlerCount(), 0u);
    EXPECT_EQ(model->Center(), Engine::Vector3{});

    // Nothing reaches the released picture any more.
    const float bar = view->UnitLayout().HealthSlider().Value();
    model->Hp.SetValue(10.0f);
    EXPECT_FLOAT_EQ(view->UnitLayout().HealthSlider().Value(), bar);
    auto move = model->MoveTo({9, 9, 0}, 1.0f);
    EXPECT_TRUE(move.IsCompleted());
    EXPECT_EQ(Idle("unit"), 1);
}

// A picture given back mid-fight and handed to the next unit carries nothing of its last life.
TEST_F(UnitView, AReusedLayoutCarriesNothingOfItsLastUnit) {
    SetUpUnits();
    auto shooter = std::make_shared<ScriptedUnit>(1000.0f);
    auto target = std::make_shared<ScriptedUnit>();
    auto view = MakeView("unit", shooter, {0, 0, 0});
    auto targetView = MakeView("unit", target, {6, 0, 0});
    Initialize(*view);
    Initialize(*targetView);
    UnitLayout& layout = view->UnitLayout();

    // Under way: a move, a shake, a highlight and a bullet.
    auto move = shooter->MoveTo({-4, 0, 0}, 1.0f);
    shooter->ReceiveDamage(1.0f);
    shooter->Strike(5.0f, target);
    Step(3);
    ASSERT_EQ(MaterialName(*view), "highlight");
    ASSERT_EQ(Idle("bullet"), 0);
    ASSERT_NE(layout.DamageNumber(), nullptr);
    ASSERT_EQ(layout.DamageNumber()->Numbers().size(), 1u);
    ASSERT_FALSE(layout.FlashAnimator().Playback().Finished());

    view->DeInitialize();
    EXPECT_EQ(layout.SpriteRenderer().GetMaterial().Name(), "normal");
    EXPECT_EQ(Idle("bullet"), 1);  // back at once, not at the end of its flight
    EXPECT_EQ(runtime.Service<Engine::Tweens>().KillTweensOf(layout.GetTransform()), 0u);

    // The same picture serves the next unit in the same frame.
    auto next = std::make_shared<ScriptedUnit>();
    auto again = MakeView("unit", next, {2, 0, 0});
    ASSERT_EQ(&again->UnitLayout(), &layout);
    Initialize(*again);
    // No number of the last unit's hits floats over the new one, and its muzzle flash is out.
    EXPECT_TRUE(layout.DamageNumber()->Numbers().empty());
    EXPECT_TRUE(layout.FlashAnimator().Playback().Finished());
    Step(80);
    EXPECT_TRUE(move.IsCompleted());
    EXPECT_EQ(layout.GetTransform().Position(), (Engine::Vector3{2, 0, 0}));
    EXPECT_EQ(layout.SpriteRenderer().GetMaterial().Name(), "normal");
    EXPECT_EQ(SpriteAnimator(*again).CurrentState(), "Idle");
    EXPECT_EQ(layout.GetGameObject().GetComponentInChildren<Pellmar::GamePlay::BulletLayout>(), nullptr);
    EXPECT_EQ(Idle("bullet"), 1);
}

}  // namespace
}  // namespace BattleViewTesting
