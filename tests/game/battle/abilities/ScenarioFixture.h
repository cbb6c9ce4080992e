#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/PresentationComponents.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/tasks/Scheduler.h"
#include "game/app/ReflectionService.h"
#include "game/battle/BattleRegistration.h"
#include "game/battle/abilities/AbilitiesResources.h"
#include "game/battle/abilities/AbilityRunner.h"
#include "game/battle/field/GameField.h"
#include "game/battle/field/PartyLayout.h"
#include "game/battle/field/ScrollingBackground.h"
#include "game/battle/units/UnitViewLogic.h"
#include "game/battle/units/UnitViewModel.h"
#include "game/metagame/Ability.h"
#include "game/views/ViewRegistration.h"
#include "support/BattleHarness.h"
#include "support/ViewKit.h"

namespace ScenarioTesting {

using Pellmar::GamePlay::GameField;
using Pellmar::GamePlay::GameFieldUnit;

// A hero picture with only what the scenarios read: an emitter 0.4 right of and 0.5 above its origin.
inline constexpr const char* HeroJson = R"({"name": "Hero", "components": [
    {"type": "Pellmar.GamePlay.SimpleUnitLayout", "fields": {"Emitter": {"ref": "emitter"}}}],
  "children": [{"name": "Emitter", "id": "emitter", "transform": {"position": [0.4, 0.5]}}]})";
inline constexpr const char* HeroWithoutEmitterJson =
    R"({"name": "Hero", "components": [{"type": "Pellmar.GamePlay.SimpleUnitLayout"}]})";

// One battlefield with the shipped ability templates, the game's scenarios behind a real
// runner, a hero at (-3, 0) and enemies made on demand. Frames are 1/16 s (62.5 ms), so the
// scenarios' times fall on known frames: a move of 0.3 s ends in frame 5 (0.3125 s), one of
// 0.5 s in frame 8 and one of 1.5 s in frame 24; a delay of 700 ms ends in frame 12 (750 ms),
// one of 1500 ms 24 frames and one of 2500 ms 40 frames after it starts. One frame has run
// before each test, since a move steps by the frame time of the frame before.
class ScenarioTest : public ::testing::Test, public Support::ViewKit {
public:
    static constexpr float FrameTime = 1.0f / 16.0f;
    static constexpr Engine::Vector3 HeroAt{-3.0f, 0.0f, 0.0f};
    static constexpr Engine::Vector3 EmitterAt{-2.6f, 0.5f, 0.0f};
    static constexpr Engine::Vector3 AimAt{6.0f, 1.0f, 0.0f};
    static constexpr Engine::Vector3 StartAt{-4.0f, -1.0f, 0.0f};
    static constexpr Engine::Vector3 EndAt{8.0f, -1.0f, 0.0f};

    ScenarioTest() {
        Engine::RegisterPresentationComponents();
        Pellmar::MVVM::RegisterViewTypes();
        Pellmar::GamePlay::RegisterBattleTypes();
        runtime.Service<Engine::Scheduler>();
        runtime.Service<Engine::Random>().Seed(3);

        background = &Object("Background", {0.0f, 0.0f, 0.0f}).AddComponent<Pellmar::GamePlay::ScrollingBackground>();
        playerParty = &Object("PlayerParty", {-3.0f, 0.0f, 0.0f}).AddComponent<Pellmar::GamePlay::PartyLayout>();
        enemiesParty = &Object("EnemiesParty", AimAt).AddComponent<Pellmar::GamePlay::PartyLayout>();
        auto& zone = Object("BattleZone", {}).AddComponent<Engine::BoxCollider2D>();
        field = std::make_shared<GameField>(*playerParty, *enemiesParty, *background, Object("Start", StartAt),
                                            Object("End", EndAt), zone);

        AddTemplate("hero", HeroJson);
        AddTemplate("hero-without-emitter", HeroWithoutEmitterJson);
        Build();

        runner.Initialize();
        runner.SetAbilityResources(
            runtime.Service<Engine::Resources>().LoadAsset<Pellmar::GamePlay::AbilitiesResources>(
                "Abilities/AbilitiesResources"));
        runner.OnBattleStart(field);
        Step();
    }

    Engine::GameObject& Object(const std::string& name, Engine::Vector3 at) {
        Engine::GameObject& object = Engine::CurrentScene().CreateObject(name);
        object.GetTransform().SetPosition(at);
        return object;
    }

    // A hero on the field whose picture is the template under `key`.
    std::shared_ptr<GameFieldUnit> PlaceHero(const std::string& key = "hero") {
        auto model = std::make_shared<Pellmar::GamePlay::UnitViewModel>(heroStats, *field, true);
        auto layout = layouts->Get(key);
        EXPECT_TRUE(layout.IsCompleted());
        auto view = logics->Create<Pellmar::GamePlay::UnitViewLogic>(model, layout.Result());
        view->UnitLayout().GetTransform().SetPosition(HeroAt);
        auto hero = std::make_shared<GameFieldUnit>(model, view);
        field->Player().SetValue(hero);
        return hero;
    }
    // An enemy of `hitPoints` that does not regenerate, added to the field's enemies.
    std::shared_ptr<GameFieldUnit> AddEnemy(float hitPoints = 100.0f) {
        auto stats = std::make_shared<Support::ScriptedStats>();
        stats->HitPointsValue = hitPoints;
        auto unit = Support::MakeFieldUnit(std::make_shared<Pellmar::GamePlay::UnitViewModel>(stats, *field, false));
        field->Enemies().Add(unit);
        return unit;
    }
    static float Hp(const std::shared_ptr<GameFieldUnit>& unit) { return unit->ViewModel->HitPoints().Value(); }

    Pellmar::GamePlay::AbilityScenario& Scenario(const std::string& id) {
        Pellmar::GamePlay::AbilityScenario* scenario = runner.FindScenario(id);
        if (scenario == nullptr) throw Engine::Exception("no scenario " + id);
        return *scenario;
    }
    // Runs the scenario of `id` directly, keeping its task (the runner would drop it).
    Engine::Task<> Run(const std::string& id) {
        Pellmar::Configs::AbilityConfig config;
        config.Id = id;
        Pellmar::MetaGame::Ability ability(config, 1);
        return Scenario(id).RunScenario(runner.CurrentGameField(), ability);
    }
    void Fire(const std::string& id) {
        Pellmar::Configs::AbilityConfig config;
        config.Id = id;
        Pellmar::MetaGame::Ability ability(config, 1);
        runner.RunAbilityScenario(ability);
    }
    // The names of the background's children, in order.
    std::vector<std::string> Effects() const {
        std::vector<std::string> names;
        for (const Engine::GameObject& child : background->GetGameObject().Children()) names.push_back(child.Name());
        return names;
    }
    Engine::GameObject* Effect(const std::string& name) const {
        for (Engine::GameObject& child : background->GetGameObject().Children()) {
            if (child.Name() == name) return &child;
        }
        return nullptr;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) runtime.Step(FrameTime);
    }
    Engine::Scheduler& Scheduler() { return runtime.Service<Engine::Scheduler>(); }

    Engine::Log::Capture log;
    Pellmar::GamePlay::ScrollingBackground* background = nullptr;
    Pellmar::GamePlay::PartyLayout* playerParty = nullptr;
    Pellmar::GamePlay::PartyLayout* enemiesParty = nullptr;
    std::shared_ptr<GameField> field;
    std::shared_ptr<Support::ScriptedStats> heroStats = std::make_shared<Support::ScriptedStats>();
    Pellmar::GamePlay::AbilityRunner runner{[] {
        auto service = std::make_shared<Pellmar::Services::ReflectionService>();
        service->Initialize();
        return service;
    }()};
};

}  // namespace ScenarioTesting
