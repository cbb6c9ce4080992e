#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/tasks/Scheduler.h"
#include "game/battle/IAbilityRunner.h"
#include "game/metagame/IReadOnlyAbility.h"
#include "game/metagame/Player.h"
#include "support/GameRuntime.h"
#include "tests/game/metagame/MetaGameFixture.h"

namespace ScreenTesting {

// Notes every scenario asked for; throws instead when told to.
class RecordingRunner final : public Pellmar::GamePlay::IAbilityRunner {
public:
    std::vector<std::string> Runs;
    bool Throw = false;

    void SetDamage(float) override {}
    void OnBattleStart(std::shared_ptr<Pellmar::GamePlay::IGameField>) override {}
    void OnBattleComplete() override {}
    void RunAbilityScenario(const Pellmar::MetaGame::IReadOnlyAbility& ability) override {
        Runs.push_back(ability.Id());
        if (Throw) throw std::runtime_error("Scenario with id; " + ability.Id() + " not registered.");
    }
    void Initialize() override {}
};

// A runtime stepped at 1/60 s with the real player restored from the default record in a
// temporary save folder, its reward service, and a recording ability runner.
class ScreenModelFixture : public ::testing::Test {
protected:
    static constexpr float FrameTime = 1.0f / 60.0f;

    ScreenModelFixture() {
        Runtime.Service<Engine::Scheduler>();
        Model.Start();
        Player = Model.Repository->Entity();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) Runtime.Step(FrameTime);
    }
    // Pays the "one" reward (1 soft) `times` times.
    void PayOne(int times) {
        for (int i = 0; i < times; ++i) Model.Rewards->ApplyReward("one");
    }
    std::string Soft() const { return MetaGameTesting::Soft(*Player); }

    Support::GameRuntime Runtime;
    MetaGameTesting::TempFolder Folder;
    MetaGameTesting::MetaGame Model;
    std::shared_ptr<Pellmar::MetaGame::Player> Player;
    std::shared_ptr<RecordingRunner> Runner = std::make_shared<RecordingRunner>();
};

}  // namespace ScreenTesting
