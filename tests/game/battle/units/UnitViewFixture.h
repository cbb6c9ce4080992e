/*
 * Gives the unit view tests a scripted model, JSON templates and a fixture that runs the view
 * stack frame by frame. A test adds templates, calls Build, gets a view from MakeView and
 * initialises it; from then on it drives the model, whose events reach the view's handlers, and
 * calls Step to let time pass. For moves and the unit's centre the model asks and the view
 * answers. With no view attached the model still works: moves end at once and the centre is zero.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/render/PresentationComponents.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Scheduler.h"
#include "engine/tweens/Tweens.h"
#include "engine/ui/Registration.h"
#include "game/battle/BattleRegistration.h"
#include "game/battle/IUnitViewModel.h"
#include "game/battle/units/UnitViewLogic.h"
#include "game/views/ViewRegistration.h"
#include "support/ViewKit.h"

namespace BattleViewTesting {

using Pellmar::GamePlay::IUnitViewModel;
using Pellmar::GamePlay::UnitLayout;
using Pellmar::GamePlay::UnitViewLogic;

// A combat model that does only what a test tells it: it raises its events as the real model
// does (damage notice first, then Die, then the new hit points) and asks its view to move.
class ScriptedUnit final : public Pellmar::GamePlay::UnitViewModelEvents {
public:
    explicit ScriptedUnit(float hitPoints = 100.0f, std::string header = "Goblin")
        : Hp(hitPoints), Full(hitPoints), HeaderText(std::move(header)) {}

    // Tests may set these directly, which moves the health bar without raising damage or Die. Hp
    // 30 over Full 120, for example, shows as 0.25.
    Engine::ReactiveProperty<float> Hp;
    Engine::ReactiveProperty<float> Full;
    std::string HeaderText;

    Engine::Vector3 Center() const override {
        // The cast lets this const override raise the request; it is valid as long as the unit
        // itself was not created const. With no answer the centre is the zero vector.
        auto answer = const_cast<ScriptedUnit*>(this)->_centerRequested.Request();
        return answer ? *answer : Engine::Vector3{};
    }
    std::string Header() const override { return HeaderText; }
    std::shared_ptr<IUnitViewModel> Target() const override { return nullptr; }
    const Engine::IReadOnlyReactiveProperty<float>& HitPoints() const override { return Hp; }
    const Engine::IReadOnlyReactiveProperty<float>& FullHitPoints() const override { return Full; }
    bool IsAlive() const override { return Hp.Value() > 0.0f; }

    Engine::Task<> MoveTo(Engine::Vector3 position, float time) override {
        // The parameters are taken by value, so the coroutine keeps its own copies while it waits.
        // With no handler there is nothing to await and the task completes at once.
        auto move = _movingRequested.Request(position, time);
        if (move) co_await std::move(*move);
    }
    Engine::Task<> MoveWithSpeed(Engine::Vector3 position, float speed) override {
        auto move = _movingWithSpeedRequested.Request(position, speed);
        if (move) co_await std::move(*move);
    }
    void AllowAttack(bool) override {}
    void ReceiveDamage(float damage) override {
        _damageReceived.Notify("DamageReceived", damage);
        // From 100, a hit of 12.5 leaves 87.5, while one of 1000 gives -900, raises Die and is
        // stored as 0. Hp is written last, so handlers of both events still read the old value,
        // and a unit that was alive still answers IsAlive() with true during Die.
        float left = Hp.Value() - damage;
        if (left <= 0.0f) {
            _die.Notify("Die");
            left = 0.0f;
        }
        Hp.SetValue(left);
    }
    void Initialize() override {}
    void DeInitialize() override {}

    // A strike as the model announces it (the damage has landed already).
    void Strike(float damage, std::shared_ptr<IUnitViewModel> target) {
        _damageDealt.Notify("DamageDealt", damage, target);
    }

    std::size_t HandlerCount() const {
        // Subscriptions to Hp and Full are not counted. An initialised view brings the sum to 6,
        // and DeInitialize takes it back to 0.
        return _damageReceived.Count() + _damageDealt.Count() + _movingRequested.Count() +
               _movingWithSpeedRequested.Count() + _centerRequested.Count() + _die.Count();
    }
};

// What a small unit template carries; each flag is an editor-set field of its layout.
struct UnitSpec {
    // Designated initialisers must follow declaration order, so reordering these fields can break
    // tests that name two of them.
    bool IsMelee = false;
    bool ShowDamageImpact = true;
    bool ShowDamageNumbers = true;
    bool ShowHeader = true;
    bool WithDamageNumber = true;
    bool WithDeathVFX = true;
};

// A small ranged or melee unit: a sprite with a four-state animator at (0, 0.5), an emitter at
// (0.4, 0.5), a muzzle flash, a world-space health bar and header, damage numbers, a death puff.
inline std::string UnitTemplateJson(const UnitSpec& spec) {
    auto flag = [](bool value) { return value ? std::string("true") : std::string("false"); };
    // The skeletal tests edit this text by exact match, so the layout type and the EngineAnimator
    // entry must stay as spelt, and the root's "children" must come first. "Attack" plays once and
    // goes on to "Idle" by itself, while "Die" holds, so a test can step on and still read "Die".
    std::string json = R"({"name": "Unit", "components": [{"type": "Pellmar.GamePlay.SimpleUnitLayout", "fields": {
        "Material": "normal", "HighlightMaterial": "highlight", "SpriteRenderer": {"ref": "sprite"},
        "IsMelee": )" + flag(spec.IsMelee) +
                       R"(, "HealthSlider": {"ref": "bar"}, "Emitter": {"ref": "emitter"},
        "DamageNumber": )" +
                       (spec.WithDamageNumber ? R"({"ref": "numbers"})" : "null") + R"(,
        "DamageNumberPosition": {"ref": "numberAt"}, "FlashAnimator": {"ref": "flash"},
        "DeathVFX": )" +
                       (spec.WithDeathVFX ? R"({"ref": "puff"})" : "null") + R"(, "HighlightDuration": 0.5,
        "ShowDamageNumbers": )" +
                       flag(spec.ShowDamageNumbers) + R"(, "ShowDamageImpact": )" + flag(spec.ShowDamageImpact) +
                       R"(, "ShowHeader": )" + flag(spec.ShowHeader) + R"(,
        "Header": {"ref": "header"}, "EngineAnimator": {"ref": "sprite"}}}],
      "children": [
        {"name": "Sprite", "id": "sprite", "transform": {"position": [0, 0.5]}, "components": [
          {"type": "Engine.SpriteRenderer", "fields": {"Size": [1, 1]}},
          {"type": "Engine.Animator", "fields": {"States": [
            {"Name": "Idle", "Frames": ["idle"], "Mode": "Loop"}, {"Name": "Run", "Frames": ["run0", "run1"], "Mode": "Loop"},
            {"Name": "Attack", "Frames": ["attack"], "FrameRate": 4, "Mode": "Once", "Next": "Idle"},
            {"Name": "Die", "Frames": ["die"], "Mode": "Hold"}]}}]},
        {"name": "Emitter", "id": "emitter", "transform": {"position": [0.4, 0.5]}},
        {"name": "Flash", "id": "flash", "components": [{"type": "Engine.SpriteRenderer"}, {"type": "Engine.Animator",
          "fields": {"States": [{"Name": "Animation", "Frames": ["a", "b"], "FrameRate": 20, "Mode": "Once"}]}}]},
        {"name": "Overhead", "transform": {"position": [0, 1.2]}, "components": [
          {"type": "Engine.UI.RectTransform", "fields": {"SizeDelta": [1.6, 0.6]}},
          {"type": "Engine.UI.Canvas", "fields": {"RenderMode": 1}}], "children": [
          {"name": "Bar", "id": "bar", "components": [{"type": "Engine.UI.RectTransform"},
            {"type": "Engine.UI.Slider", "fields": {"FillRect": {"ref": "fill"}}}],
            "children": [{"name": "Fill", "id": "fill", "components": [{"type": "Engine.UI.RectTransform"}]}]},
          {"name": "Header", "id": "header", "components": [{"type": "Engine.UI.RectTransform"}, {"type": "Engine.UI.Label"}]}]},
        {"name": "NumberAt", "id": "numberAt", "transform": {"position": [0, 1.1]}},
        {"name": "Numbers", "id": "numbers", "components": [{"type": "Engine.DamageNumber"}]},
        {"name": "Puff", "id": "puff", "components": [{"type": "Engine.ParticleEffect"}]}]})";
    return json;
}

inline constexpr const char* BulletTemplateJson =
    R"({"name": "Bullet", "components": [{"type": "Pellmar.GamePlay.BulletLayout"}, {"type": "Engine.SpriteRenderer"}]})";

// The game's real view stack over a headless scene, with a fixed frame time and seeded random
// sources, and a "field" object the views are placed under.
class UnitViewTest : public ::testing::Test, public Support::ViewKit {
public:
    // 1/64 is exact in binary, so frame times add up without rounding: the 0.5 s highlight is 32
    // steps.
    static constexpr float FrameTime = 1.0f / 64.0f;

    UnitViewTest() {
        // Templates name component types as strings, so the types are registered here, before a
        // test body can build one. The fixed seeds make random choices, such as a run's starting
        // phase, repeatable.
        Engine::RegisterPresentationComponents();
        Engine::UI::RegisterComponents();
        Pellmar::MVVM::RegisterViewTypes();
        Pellmar::GamePlay::RegisterBattleTypes();
        runtime.Service<Engine::Scheduler>();
        runtime.Service<Engine::Random>().Seed(7);
        runtime.Service<Engine::Tweens>().SetSeed(7);
    }

    // A task failure that nobody observed fails the test here, even if the body passed.
    ~UnitViewTest() override { EXPECT_TRUE(runtime.Service<Engine::Scheduler>().UnobservedFailures().empty()); }

    // Takes a layout for `key`, places it on the field at `at` and makes a view for `model`.
    std::shared_ptr<UnitViewLogic> MakeView(const std::string& key, std::shared_ptr<IUnitViewModel> model,
                                            Engine::Vector3 at = {}) {
        auto layout = layouts->Get(key);
        // A fatal ASSERT returns without a value, so a function with a result has to use EXPECT.
        EXPECT_TRUE(layout.IsCompleted());
        auto view = logics->Create<UnitViewLogic>(std::move(model), layout.Result());
        view->SetLayoutParent(&field.GetTransform(), at);
        return view;
    }
    // Initialises `view`, stepping frames until it is done (at most `frames`).
    void Initialize(UnitViewLogic& view, int frames = 10) {
        auto task = view.Initialize();
        // Completion is checked before each frame, so a view that is ready at once uses none.
        for (int i = 0; i < frames && !task.IsCompleted(); ++i) Step();
        ASSERT_TRUE(task.IsCompleted());
        task.Result();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime.Loop().Step(FrameTime);
    }

    // The ViewKit base is constructed before this member, so the runtime is there when the current
    // scene is asked for.
    Engine::GameObject& field = Engine::CurrentScene().CreateObject("field");
};

}  // namespace BattleViewTesting
